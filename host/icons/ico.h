#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/result.h"

namespace mt {

// A Windows icon file of PNG images, one per size (at most 256 × 256), in the order given.
Result<std::vector<std::uint8_t>> write_ico(const std::vector<std::vector<std::uint8_t>>& pngs);

struct IcoImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> data;
};

Result<std::vector<IcoImage>> read_ico(std::span<const std::uint8_t> bytes);

}  // namespace mt
