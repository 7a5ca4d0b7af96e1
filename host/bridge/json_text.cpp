#include "host/bridge/json_text.h"

#include <cstdint>

#include "common/text.h"

namespace mt::json_text {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

int code_unit(std::string_view text, std::size_t at) {
  if (at > text.size() || text.size() - at < 4) {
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

std::size_t after_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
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
