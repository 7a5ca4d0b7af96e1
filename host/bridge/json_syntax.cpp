#include "host/bridge/json_syntax.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/text.h"
#include "host/bridge/json_text.h"

namespace mt {
namespace {

using json_text::skip_blanks;

// Where a text stops being JSON, and what is wrong there.
struct Fault {
  std::size_t at = 0;
  std::string problem;
};

// Past a token; or, when `fault` names a problem, where reading it went wrong.
struct Scan {
  std::size_t end = 0;
  Fault fault;
};

Scan ended_at(std::size_t end) {
  return {end, {}};
}

Scan failed_at(std::size_t at, std::string problem) {
  return {0, {at, std::move(problem)}};
}

unsigned char byte_at(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

bool digit_at(std::string_view text, std::size_t at) {
  return is_ascii_digit(static_cast<char>(byte_at(text, at)));
}

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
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
    if (!is_continuation(byte_at(text, at + i))) {
      return 0;
    }
  }
  return length;
}

bool is_high_surrogate(int code) {
  return code >= 0xD800 && code <= 0xDBFF;
}

bool is_low_surrogate(int code) {
  return code >= 0xDC00 && code <= 0xDFFF;
}

// The string token whose opening quote is at `start`. A fault is found at the escape or the
// character that is wrong; a string that never ends, at its opening quote.
Scan scan_string(std::string_view text, std::size_t start) {
  std::size_t at = start + 1;
  while (at < text.size()) {
    const unsigned char c = byte_at(text, at);
    if (c == '"') {
      return ended_at(at + 1);
    }
    if (c < 0x20) {
      return failed_at(at, "unescaped control character in a string");
    }
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence(text, at);
      if (length == 0) {
        return failed_at(at, "invalid UTF-8 in a string");
      }
      at += length;
      continue;
    }
    if (c != '\\') {
      ++at;
      continue;
    }
    if (at + 1 == text.size()) {
      break;
    }
    const char escaped = text[at + 1];
    if (std::string_view(R"("\/bfnrt)").find(escaped) != std::string_view::npos) {
      at += 2;
      continue;
    }
    if (escaped != 'u') {
      return failed_at(at, "invalid escape in a string");
    }
    const int code = json_text::code_unit(text, at + 2);
    if (code < 0) {
      return failed_at(at, R"(invalid \u escape in a string)");
    }
    if (is_low_surrogate(code)) {
      return failed_at(at, "unpaired surrogate in a string");
    }
    if (is_high_surrogate(code)) {
      // Only a pair stands for a character.
      if (text.substr(at + 6, 2) != R"(\u)" ||
          !is_low_surrogate(json_text::code_unit(text, at + 8))) {
        return failed_at(at, "unpaired surrogate in a string");
      }
      at += 6;
    }
    at += 6;
  }
  return failed_at(start, "unterminated string");
}

std::size_t digits_end(std::string_view text, std::size_t at) {
  while (digit_at(text, at)) {
    ++at;
  }
  return at;
}

// The number token at `at`. A fault is found at the character where a digit must come, or at a
// leading zero. Any number of the grammar is taken, however large: nothing reads its value.
Scan scan_number(std::string_view text, std::size_t at) {
  if (byte_at(text, at) == '-') {
    ++at;
  }
  if (!digit_at(text, at)) {
    return failed_at(at, "expected a digit");
  }
  if (byte_at(text, at) == '0') {
    if (digit_at(text, at + 1)) {
      return failed_at(at, "leading zero in a number");
    }
    ++at;
  } else {
    at = digits_end(text, at);
  }
  if (byte_at(text, at) == '.') {
    ++at;
    if (!digit_at(text, at)) {
      return failed_at(at, "expected a digit");
    }
    at = digits_end(text, at);
  }
  if (byte_at(text, at) == 'e' || byte_at(text, at) == 'E') {
    ++at;
    if (byte_at(text, at) == '+' || byte_at(text, at) == '-') {
      ++at;
    }
    if (!digit_at(text, at)) {
      return failed_at(at, "expected a digit");
    }
    at = digits_end(text, at);
  }
  return ended_at(at);
}

// Past the literal at `at`, or 0.
std::size_t literal_end(std::string_view text, std::size_t at) {
  for (const std::string_view literal : {"true", "false", "null"}) {
    if (text.substr(at, literal.size()) == literal) {
      return at + literal.size();
    }
  }
  return 0;
}

// What the reader looks for next.
enum class Expect {
  value,       // the text's value, a member's after ":" or an item after ","
  first_item,  // an item or "]", after "["
  first_name,  // a member name or "}", after "{"
  name,        // a member name, after ","
  colon,       // ":" after a member name
  separator,   // "," or the container's end, after an item or a member
  end,         // the end of the text, after its value
};

std::string expected(Expect expect, bool in_object) {
  switch (expect) {
    case Expect::value:
      return "expected a value";
    case Expect::first_item:
      return "expected a value or ']'";
    case Expect::first_name:
      return "expected a member name or '}'";
    case Expect::name:
      return "expected a member name";
    case Expect::colon:
      return "expected ':'";
    case Expect::separator:
      return in_object ? "expected ',' or '}'" : "expected ',' or ']'";
    case Expect::end:
      return "expected the end of the text";
  }
  return {};
}

// The open containers, innermost last: a bit each, set for an object.
class Nesting {
 public:
  static_assert(kDeepestNesting % 64 == 0);

  std::size_t depth() const { return depth_; }
  bool full() const { return depth_ == kDeepestNesting; }
  bool in_object() const { return depth_ > 0 && bit(depth_ - 1); }
  void open(bool object) {
    const std::uint64_t mask = std::uint64_t{1} << (depth_ % 64);
    bits_[depth_ / 64] = object ? bits_[depth_ / 64] | mask : bits_[depth_ / 64] & ~mask;
    ++depth_;
  }
  void close() { --depth_; }

 private:
  bool bit(std::size_t level) const { return ((bits_[level / 64] >> (level % 64)) & 1) != 0; }

  std::array<std::uint64_t, kDeepestNesting / 64> bits_{};
  std::size_t depth_ = 0;
};

// "line 3, column 7": where `at` lies, in characters of the text after its byte-order mark. All
// that comes before a fault is well-formed UTF-8, so a character is a byte that continues none.
std::string position(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = json_text::after_byte_order_mark(text); i < at && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (!is_continuation(c)) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Error invalid(std::string_view text, const Fault& fault) {
  const std::string ends = fault.at >= text.size() ? ", but the text ends" : "";
  return Error{"invalid JSON: " + fault.problem + ends + " at " + position(text, fault.at)};
}

}  // namespace

Result<void> check_json_syntax(std::string_view text) {
  Nesting nesting;
  Expect expect = Expect::value;
  std::size_t at = json_text::after_byte_order_mark(text);
  const auto after_value = [&nesting] {
    return nesting.depth() == 0 ? Expect::end : Expect::separator;
  };
  const auto stop = [&](std::size_t where) {
    return invalid(text, {where, expected(expect, nesting.in_object())});
  };
  while (true) {
    at = skip_blanks(text, at);
    const char c = static_cast<char>(byte_at(text, at));
    const bool here = at < text.size();
    switch (expect) {
      case Expect::value:
      case Expect::first_item: {
        if (here && (c == '[' || c == '{')) {
          if (nesting.full()) {
            return invalid(
                text, {at, "nesting deeper than " + std::to_string(kDeepestNesting) + " levels"});
          }
          nesting.open(c == '{');
          ++at;
          expect = c == '{' ? Expect::first_name : Expect::first_item;
          continue;
        }
        if (expect == Expect::first_item && here && c == ']') {
          nesting.close();
          ++at;
          expect = after_value();
          continue;
        }
        Scan scan;
        if (here && c == '"') {
          scan = scan_string(text, at);
        } else if (here && (c == '-' || is_ascii_digit(c))) {
          scan = scan_number(text, at);
        } else if (const std::size_t end = here ? literal_end(text, at) : 0; end != 0) {
          scan = ended_at(end);
        } else {
          return stop(at);
        }
        if (!scan.fault.problem.empty()) {
          return invalid(text, scan.fault);
        }
        at = scan.end;
        expect = after_value();
        continue;
      }
      case Expect::first_name:
      case Expect::name: {
        if (expect == Expect::first_name && here && c == '}') {
          nesting.close();
          ++at;
          expect = after_value();
          continue;
        }
        if (!here || c != '"') {
          return stop(at);
        }
        const Scan scan = scan_string(text, at);
        if (!scan.fault.problem.empty()) {
          return invalid(text, scan.fault);
        }
        at = scan.end;
        expect = Expect::colon;
        continue;
      }
      case Expect::colon:
        if (!here || c != ':') {
          return stop(at);
        }
        ++at;
        expect = Expect::value;
        continue;
      case Expect::separator:
        if (here && c == ',') {
          ++at;
          expect = nesting.in_object() ? Expect::name : Expect::value;
          continue;
        }
        if (here && c == (nesting.in_object() ? '}' : ']')) {
          nesting.close();
          ++at;
          expect = after_value();
          continue;
        }
        return stop(at);
      case Expect::end:
        if (!here) {
          return {};
        }
        return stop(at);
    }
  }
}

}  // namespace mt
