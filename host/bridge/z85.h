#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mt {

// The Z85 text form of `bytes` (five characters for every four bytes), or nothing when the
// number of bytes is not a multiple of four.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace mt
