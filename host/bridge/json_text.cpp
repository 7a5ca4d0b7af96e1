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

// A token's end, or where reading it goes wrong.
struct Scan {
  // Past the token; 0 when it is not well formed.
  std::size_t end = 0;
  // When it is not: the first position from which the library, reading afresh in `state`, goes
  // wrong as it does here; the end of the text when the text ends too soon.
  std::size_t resume = 0;
  std::string_view state;
};

Scan ended_at(std::size_t end) {
  return {end, 0, {}};
}

Scan failed_at(std::size_t resume, std::string_view state) {
  return {0, resume, state};
}

// The string token whose opening quote is at `at`. A fault is found at the start of the escape,
// the multi-byte character or the byte that the library stops in.
Scan scan_string(std::string_view text, std::size_t at) {
  ++at;
  while (at < text.size()) {
    const std::size_t unit = at;
    const unsigned char c = byte_at(text, at);
    if (c == '"') {
      return ended_at(at + 1);
    }
    if (c < 0x20) {
      return failed_at(unit, "\"");
    }
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence(text, at);
      if (length == 0) {
        return failed_at(unit, "\"");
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
      return failed_at(unit, "\"");
    }
    const int code = code_unit(text, at + 2);
    if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) {
      return failed_at(unit, "\"");
    }
    at += 6;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate must be followed by an escaped low one.
      if (byte_at(text, at) != '\\' || byte_at(text, at + 1) != 'u') {
        return failed_at(unit, "\"");
      }
      const int low = code_unit(text, at + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        return failed_at(unit, "\"");
      }
      at += 6;
    }
  }
  return failed_at(text.size(), "\"");
}

std::size_t digits_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_ascii_digit(text[at])) {
    ++at;
  }
  return at;
}

// The number token at `at`. A fault is found at the character that does not fit, with the
// library's reading of the number so far.
Scan scan_number(std::string_view text, std::size_t at) {
  if (byte_at(text, at) == '-') {
    ++at;
  }
  if (!is_ascii_digit(static_cast<char>(byte_at(text, at)))) {
    return failed_at(at, "-");
  }
  at = byte_at(text, at) == '0' ? at + 1 : digits_end(text, at);
  if (byte_at(text, at) == '.') {
    const std::size_t end = digits_end(text, at + 1);
    if (end == at + 1) {
      return failed_at(end, "0.");
    }
    at = end;
  }
  if (byte_at(text, at) == 'e' || byte_at(text, at) == 'E') {
    ++at;
    std::string_view state = "0e";
    if (byte_at(text, at) == '+' || byte_at(text, at) == '-') {
      state = "0e+";
      ++at;
    }
    const std::size_t end = digits_end(text, at);
    if (end == at) {
      return failed_at(at, state);
    }
    at = end;
  }
  return ended_at(at);
}

// Whether the well-formed number `number` is finite as the library reads it.
bool is_finite(std::string_view number) {
  std::size_t at = number.starts_with('-') ? 1 : 0;
  const std::size_t integer_end = digits_end(number, at);
  // Digits before the point bound the number's magnitude, with the exponent.
  const std::size_t integer_digits = integer_end - at;
  std::uint32_t exponent = 0;
  bool negative_exponent = false;
  at = number.find_first_of("eE");
  if (at != std::string_view::npos) {
    ++at;
    if (number[at] == '+' || number[at] == '-') {
      negative_exponent = number[at] == '-';
      ++at;
    }
    for (; at < number.size(); ++at) {
      exponent = std::min<std::uint32_t>(
          exponent * 10 + static_cast<std::uint32_t>(number[at] - '0'), 100000);
    }
  }
  // Below 10^300 a number is surely finite; past it, the library's own reading of the token says
  // whether it overflows.
  const std::size_t magnitude = integer_digits + (negative_exponent ? 0 : exponent);
  return magnitude <= 300 || nlohmann::json::accept(number);
}

std::size_t literal_end(std::string_view text, std::size_t at) {
  for (const std::string_view literal : {"true", "false", "null"}) {
    if (text.substr(at, literal.size()) == literal) {
      return at + literal.size();
    }
  }
  return 0;
}

// One token as the library's lexer reads it at `at`, blanks already skipped.
struct Token {
  enum class Type { structural, literal, string, number, end, faulty };
  Type type = Type::end;
  Scan scan;
};

Token lex(std::string_view text, std::size_t at) {
  using Type = Token::Type;
  // The library reads a NUL byte where a token would start as the end of the input.
  if (at >= text.size() || text[at] == '\0') {
    return {Type::end, ended_at(at)};
  }
  const char c = text[at];
  if (std::string_view("[]{}:,").find(c) != std::string_view::npos) {
    return {Type::structural, ended_at(at + 1)};
  }
  if (c == '"') {
    const Scan scan = scan_string(text, at);
    return {scan.end == 0 ? Type::faulty : Type::string, scan};
  }
  if (c == '-' || is_ascii_digit(c)) {
    const Scan scan = scan_number(text, at);
    return {scan.end == 0 ? Type::faulty : Type::number, scan};
  }
  if (const std::size_t end = literal_end(text, at); end != 0) {
    return {Type::literal, ended_at(end)};
  }
  // A misspelt literal or a character that starts no token: the library stops within five.
  return {Type::faulty, failed_at(at, "")};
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

}  // namespace

std::optional<Fault> find_fault(std::string_view text) {
  using Place = Fault::Place;
  using Type = Token::Type;
  // Open containers, innermost last: true for an object.
  std::vector<bool> open;
  std::size_t record = 0;
  Place place = Place::first_value;
  std::size_t at = skip_blanks(text, after_byte_order_mark(text));
  const auto after_value = [&open] {
    return open.empty() ? Place::after_value
                        : (open.back() ? Place::after_member : Place::after_item);
  };
  const auto fault = [&](std::size_t start, const Token& token) {
    Fault found{place, start, Fault::Kind::unexpected, token.scan.end, false, 0, {}, record};
    if (token.type == Type::end) {
      found.token_end = start + 1;
    } else if (token.type == Type::number) {
      found.number = true;
    } else if (token.type == Type::faulty) {
      found.kind = Fault::Kind::lexer;
      found.resume = token.scan.resume;
      found.state = token.scan.state;
    }
    return found;
  };
  while (true) {
    at = skip_blanks(text, at);
    const char c = static_cast<char>(byte_at(text, at));
    const bool here = at < text.size();
    switch (place) {
      case Place::first_value:
      case Place::first_item:
      case Place::next_item:
      case Place::member_value: {
        if (here && (c == '{' || c == '[')) {
          at = skip_blanks(text, at + 1);
          if (at < text.size() && text[at] == (c == '{' ? '}' : ']')) {
            ++at;
            place = after_value();
          } else {
            open.push_back(c == '{');
            place = c == '{' ? Place::first_name : Place::first_item;
          }
          continue;
        }
        const Token token = lex(text, at);
        if (token.type == Type::string || token.type == Type::number ||
            (token.type == Type::faulty && (c == '"' || c == '-' || is_ascii_digit(c)))) {
          record = at;
        }
        if (token.type == Type::number && !is_finite(text.substr(at, token.scan.end - at))) {
          Fault found = fault(at, token);
          found.kind = Fault::Kind::overflow;
          return found;
        }
        if (token.type != Type::string && token.type != Type::number &&
            token.type != Type::literal) {
          return fault(at, token);
        }
        at = token.scan.end;
        place = after_value();
        continue;
      }
      case Place::first_name:
      case Place::next_name:
      case Place::colon: {
        if (place == Place::colon && here && c == ':') {
          ++at;
          place = Place::member_value;
          continue;
        }
        const Token token = lex(text, at);
        if (c == '"' || c == '-' || is_ascii_digit(c)) {
          record = at;
        }
        if (place == Place::colon || token.type != Type::string) {
          return fault(at, token);
        }
        at = token.scan.end;
        place = Place::colon;
        continue;
      }
      case Place::after_value:
        if (at >= text.size() || text[at] == '\0') {
          return std::nullopt;
        }
        break;
      case Place::after_item:
      case Place::after_member:
        if (here && c == ',') {
          ++at;
          place = open.back() ? Place::next_name : Place::next_item;
          continue;
        }
        if (here && c == (open.back() ? '}' : ']')) {
          ++at;
          open.pop_back();
          place = after_value();
          continue;
        }
        break;
    }
    if (c == '"' || c == '-' || is_ascii_digit(c)) {
      record = at;
    }
    return fault(at, lex(text, at));
  }
}

bool is_valid(std::string_view text) {
  return !find_fault(text);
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
