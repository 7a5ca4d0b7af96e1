#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// JSON text read where it lies, without building values: the parts of a checked text that a
// decision needs (the check is check_json_syntax).
namespace mt::json_text {

// Past a leading UTF-8 byte-order mark, or 0.
std::size_t after_byte_order_mark(std::string_view text);

// The code unit that the four hexadecimal digits at `at` write, or -1.
int code_unit(std::string_view text, std::size_t at);

enum class Kind { object, array, string, number, boolean, null };

// Everything below reads text that check_json_syntax accepted.

// The value that `text` holds, without byte-order mark and white space around it.
std::string_view root(std::string_view text);

Kind kind_of(std::string_view value);

// Calls `member(name, value)` for each member of `object` in order; `name` is the name's
// string token, quotes included.
template <class Member>
void for_each_member(std::string_view object, Member&& member);

// The text of a string token, quotes included, with its escapes decoded.
std::string decode_string(std::string_view token);

// As decode_string, but nothing when the decoded text would be longer than `limit`: names
// compared with short known ones need not be decoded whatever their length.
std::optional<std::string> decode_short_string(std::string_view token, std::size_t limit);

// Where the value that starts at `at` ends, and where the next non-blank character is.
std::size_t value_end(std::string_view text, std::size_t at);
std::size_t skip_blanks(std::string_view text, std::size_t at);

template <class Member>
void for_each_member(std::string_view object, Member&& member) {
  std::size_t at = skip_blanks(object, 1);
  while (object[at] != '}') {
    const std::size_t name_end = value_end(object, at);
    const std::string_view name = object.substr(at, name_end - at);
    const std::size_t value_start = skip_blanks(object, skip_blanks(object, name_end) + 1);
    const std::size_t end = value_end(object, value_start);
    member(name, object.substr(value_start, end - value_start));
    at = skip_blanks(object, end);
    if (object[at] == ',') {
      at = skip_blanks(object, at + 1);
    }
  }
}

}  // namespace mt::json_text
