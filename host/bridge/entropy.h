#pragma once

#include <cstdint>
#include <span>

#include "common/result.h"

namespace mt {

// Fills `bytes` from the operating system's entropy source.
Result<void> fill_with_entropy(std::span<std::uint8_t> bytes);

}  // namespace mt
