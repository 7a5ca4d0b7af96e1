#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// JSON text read where it lies, without building values: a check of its syntax, and the parts
// of a checked text that a decision needs.
namespace mt::json_text {

// Whether `text` is one JSON text that the JSON library would parse (an optional byte-order mark,
// strings of well-formed UTF-8, finite numbers, anything after a NUL byte that follows the
// value ignored). Holds one bit per level of nesting, no more.
bool is_valid(std::string_view text);

// Where the JSON library stops reading a text that it cannot parse, and what it has read then.
struct Fault {
  // What the library expects where it stops.
  enum class Place {
    first_value,   // the text's value
    first_item,    // an array's first item, after "["
    next_item,     // an array's item after ","
    member_value,  // a member's value, after ":"
    first_name,    // an object's first member name, after "{"
    next_name,     // a member name after ","
    colon,         // the ":" after a member name
    after_item,    // "," or "]" after an item
    after_member,  // "," or "}" after a member's value
    after_value,   // the end of the text after its value
  };
  enum class Kind {
    unexpected,  // a well-formed token that does not belong here
    lexer,       // a token that is not well formed
    overflow,    // a number, where a value belongs, too large for a double
  };
  Place place;
  // Where the token starts.
  std::size_t token;
  Kind kind;
  // For a well-formed token: how far the library reads; one past the text for its end. A number
  // is read one character further, then that character is put back.
  std::size_t token_end;
  bool number;
  // For a token that is not well formed: the library, reading afresh in `state` (the text that
  // brings it there) from `resume`, goes wrong as it does here.
  std::size_t resume;
  std::string_view state;
  // Where the library's record of what it read starts: at the last string or number token it
  // began, or at the start of the text.
  std::size_t record;
};

// Nothing when `text` is valid; otherwise where and how the library stops. Holds, like is_valid,
// one bit per level of nesting.
std::optional<Fault> find_fault(std::string_view text);

enum class Kind { object, array, string, number, boolean, null };

// Everything below reads text that is_valid accepted.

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
