#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

bool is_ascii_digit(char c);
// The value of a hexadecimal digit, or -1 for any other character.
int hex_value(char c);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with every "%XY" of two hexadecimal digits replaced by that byte; a "%" that does not
// start such a sequence stays as it is.
std::string percent_decode(std::string_view text);

// The number written in `text` as plain decimal digits, when it fits 32 bits.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

std::string to_lower_ascii(std::string_view text);

// `text` without spaces and tabs at either end.
std::string_view trim_http_whitespace(std::string_view text);

// The parts of `text` between each `separator`, empty ones included: "a,,b," gives "a", "", "b"
// and "", and "" gives one empty part. The parts point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

// `text` with every occurrence of `placeholder` replaced by `value`, left to right; a
// replacement is never searched again, so a value that holds the placeholder stays as it is.
std::string replace_all(std::string_view text, std::string_view placeholder,
                        std::string_view value);

}  // namespace mt
