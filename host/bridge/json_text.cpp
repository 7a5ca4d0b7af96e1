#include "host/bridge/json_text.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "common/text.h"

namespace mt::json_text {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

unsigned char byte_at(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// The four hexadecimal digits at `at`, or -1.
int code_unit(std::string_view text, std::size_t at) {
  if (text.size() - at < 4) {
    return -1;
  }
  int value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = hex_value(text[at + i]);
    if (digit < 0) {
      return -1;
    }
    value = value * 16 + digit;
  }
  return value;
}

// The length of the well-formed UTF-8 sequence at `at` that starts with a byte of 0x80 or more,
// or 0.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
  const unsigned char lead = byte_at(text, at);
  // The range of the second byte depends on the first: no overlong forms, surrogates or values
  // past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() - at < length) {
    return 0;
  }
  const unsigned char second = byte_at(text, at + 1);
  if (second < low || second > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte_at(text, at + i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

// The end of the string token whose opening quote is at `at`, or 0 when it is not well formed.
std::size_t checked_string_end(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size()) {
    const unsigned char c = byte_at(text, at);
    if (c == '"') {
      return at + 1;
    }
    if (c < 0x20) {
      return 0;
    }
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence(text, at);
      if (length == 0) {
        return 0;
      }
      at += length;
      continue;
    }
    if (c != '\\') {
      ++at;
      continue;
    }
    const char escaped = static_cast<char>(byte_at(text, at + 1));
    if (std::string_view("\"\\/bfnrt").find(escaped) != std::string_view::npos) {
      at += 2;
      continue;
    }
    if (escaped != 'u') {
      return 0;
    }
    const int unit = code_unit(text, at + 2);
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
      return 0;
    }
    at += 6;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate must be followed by an escaped low one.
      if (byte_at(text, at) != '\\' || byte_at(text, at + 1) != 'u') {
        return 0;
      }
      const int low = code_unit(text, at + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        return 0;
      }
      at += 6;
    }
  }
  return 0;
}

std::size_t digits_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_ascii_digit(text[at])) {
    ++at;
  }
  return at;
}

// The end of the number token at `at`, or 0 when it is not well formed or not finite.
std::size_t checked_number_end(std::string_view text, std::size_t at) {
  const std::size_t start = at;
  if (byte_at(text, at) == '-') {
    ++at;
  }
  if (!is_ascii_digit(static_cast<char>(byte_at(text, at)))) {
    return 0;
  }
  const std::size_t integer_end = byte_at(text, at) == '0' ? at + 1 : digits_end(text, at);
  // Digits before the point bound the number's magnitude, with the exponent.
  const std::size_t integer_digits = integer_end - at;
  at = integer_end;
  if (byte_at(text, at) == '.') {
    const std::size_t end = digits_end(text, at + 1);
    if (end == at + 1) {
      return 0;
    }
    at = end;
  }
  std::uint32_t exponent = 0;
  bool negative_exponent = false;
  if (byte_at(text, at) == 'e' || byte_at(text, at) == 'E') {
    ++at;
    if (byte_at(text, at) == '+' || byte_at(text, at) == '-') {
      negative_exponent = byte_at(text, at) == '-';
      ++at;
    }
    const std::size_t end = digits_end(text, at);
    if (end == at) {
      return 0;
    }
    for (; at < end; ++at) {
      exponent = std::min<std::uint32_t>(exponent * 10 + static_cast<std::uint32_t>(text[at] - '0'),
                                         100000);
    }
  }
  // Below 10^300 a number is surely finite; past it, the library's own reading of the token says
  // whether it overflows.
  const std::size_t magnitude = integer_digits + (negative_exponent ? 0 : exponent);
  if (magnitude > 300 && !nlohmann::json::accept(text.substr(start, at - start))) {
    return 0;
  }
  return at;
}

std::size_t literal_end(std::string_view text, std::size_t at) {
  for (const std::string_view literal : {"true", "false", "null"}) {
    if (text.substr(at, literal.size()) == literal) {
      return at + literal.size();
    }
  }
  return 0;
}

// The end of the string, number or literal at `at`, or 0.
std::size_t checked_scalar_end(std::string_view text, std::size_t at) {
  const char c = static_cast<char>(byte_at(text, at));
  if (c == '"') {
    return checked_string_end(text, at);
  }
  if (c == '-' || is_ascii_digit(c)) {
    return checked_number_end(text, at);
  }
  return literal_end(text, at);
}

std::size_t after_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Where a member's value starts, after its name and colon at `at`; 0 when they are not there.
std::size_t member_value_start(std::string_view text, std::size_t at) {
  if (byte_at(text, at) != '"' || (at = checked_string_end(text, at)) == 0) {
    return 0;
  }
  at = skip_blanks(text, at);
  return byte_at(text, at) == ':' ? skip_blanks(text, at + 1) : 0;
}

}  // namespace

bool is_valid(std::string_view text) {
  // Open containers, innermost last: true for an object.
  std::vector<bool> open;
  std::size_t at = skip_blanks(text, after_byte_order_mark(text));
  bool want_value = true;
  while (true) {
    if (want_value) {
      const char c = static_cast<char>(byte_at(text, at));
      if (at < text.size() && (c == '{' || c == '[')) {
        at = skip_blanks(text, at + 1);
        const char close = c == '{' ? '}' : ']';
        if (byte_at(text, at) == close) {
          ++at;
          want_value = false;
        } else {
          open.push_back(c == '{');
        }
      } else {
        const std::size_t end = at < text.size() ? checked_scalar_end(text, at) : 0;
        if (end == 0) {
          return false;
        }
        at = end;
        want_value = false;
      }
      if (want_value && open.back() && (at = member_value_start(text, at)) == 0) {
        return false;
      }
      continue;
    }
    at = skip_blanks(text, at);
    if (open.empty()) {
      // The library reads a NUL byte where a token would start as the end of the input.
      return at == text.size() || text[at] == '\0';
    }
    const unsigned char c = byte_at(text, at);
    if (c == ',') {
      at = skip_blanks(text, at + 1);
      want_value = true;
      if (open.back() && (at = member_value_start(text, at)) == 0) {
        return false;
      }
    } else if (at < text.size() && c == (open.back() ? '}' : ']')) {
      open.pop_back();
      ++at;
    } else {
      return false;
    }
  }
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) {
    ++at;
  }
  return at;
}

std::string_view root(std::string_view text) {
  const std::size_t start = skip_blanks(text, after_byte_order_mark(text));
  return text.substr(start, value_end(text, start) - start);
}

Kind kind_of(std::string_view value) {
  switch (value.front()) {
    case '{':
      return Kind::object;
    case '[':
      return Kind::array;
    case '"':
      return Kind::string;
    case 't':
    case 'f':
      return Kind::boolean;
    case 'n':
      return Kind::null;
    default:
      return Kind::number;
  }
}

std::size_t value_end(std::string_view text, std::size_t at) {
  std::size_t depth = 0;
  do {
    const char c = text[at];
    if (c == '"') {
      // Checked already: an escaped character never ends the string.
      ++at;
      while (text[at] != '"') {
        at += text[at] == '\\' ? 2 : 1;
      }
      ++at;
    } else if (c == '{' || c == '[') {
      ++depth;
      ++at;
    } else if (c == '}' || c == ']') {
      --depth;
      ++at;
    } else if (depth > 0) {
      ++at;
    } else {
      while (at < text.size() && !is_blank(text[at]) && text[at] != ',' && text[at] != '}' &&
             text[at] != ']') {
        ++at;
      }
    }
  } while (depth > 0);
  return at;
}

std::string decode_string(std::string_view token) {
  std::string decoded;
  std::size_t at = 1;
  const std::size_t end = token.size() - 1;
  while (at < end) {
    if (token[at] != '\\') {
      const std::size_t plain = std::min(token.find('\\', at), end);
      decoded.append(token.substr(at, plain - at));
      at = plain;
      continue;
    }
    const char escaped = token[at + 1];
    at += 2;
    switch (escaped) {
      case 'b':
        decoded += '\b';
        break;
      case 'f':
        decoded += '\f';
        break;
      case 'n':
        decoded += '\n';
        break;
      case 'r':
        decoded += '\r';
        break;
      case 't':
        decoded += '\t';
        break;
      case 'u': {
        auto code = static_cast<std::uint32_t>(code_unit(token, at));
        at += 4;
        if (code >= 0xD800 && code <= 0xDBFF) {
          const auto low = static_cast<std::uint32_t>(code_unit(token, at + 2));
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
        append_utf8(decoded, code);
        break;
      }
      default:
        decoded += escaped;
    }
  }
  return decoded;
}

std::optional<std::string> decode_short_string(std::string_view token, std::size_t limit) {
  // Each decoded byte takes at most six characters of the token; at least one.
  if (token.size() - 2 > 6 * limit) {
    return std::nullopt;
  }
  std::string decoded = decode_string(token);
  if (decoded.size() > limit) {
    return std::nullopt;
  }
  return decoded;
}

}  // namespace mt::json_text
