#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/result.h"

namespace mt {

// The most bytes of what the JSON library read that a parse message quotes: a longer run is cut
// in the middle, and the cut is marked.
inline constexpr std::size_t kQuotedBytes = 256;

// Whether `text` is one JSON text, checked without building a value. The error is the message
// that parsing it into a value gives, except that what the library quotes of what it read is
// cut to kQuotedBytes (see quote_what_was_read). Costs a bit per level of nesting and a message
// of a few kilobytes at most, whatever the text.
Result<void> check_json_syntax(std::string_view text);

// `raw` as the library quotes it, control characters written as "<U+001F>"; past kQuotedBytes,
// its first and last halves of that around "<N bytes cut>", cut between UTF-8 characters.
std::string quote_what_was_read(std::string_view raw);

}  // namespace mt
