#pragma once

#include <cstddef>
#include <string_view>

#include "common/result.h"

namespace mt {

// The deepest nesting of arrays and objects that a JSON text may have: a fixed bound, so that
// checking holds a fixed 2 KB whatever the text.
inline constexpr std::size_t kDeepestNesting = 16384;

// Whether `text` is one JSON text: the grammar of RFC 8259 (after an optional UTF-8 byte-order
// mark), strings of well-formed UTF-8 whose \u escapes stand for whole characters (a surrogate
// only in a pair), nesting at most kDeepestNesting deep. This is the host's
// one reader of untrusted JSON: it builds no value and keeps nothing of the text. The error names
// what was expected or found and where, "invalid JSON: expected a value at line 1, column 7";
// lines end at a line feed, and lines and columns (in characters) count from 1.
Result<void> check_json_syntax(std::string_view text);

}  // namespace mt
