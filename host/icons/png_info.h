#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace mt {

struct PngSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PngSize&, const PngSize&) = default;
};

// The pixel size of a PNG image from its header, or nothing when `bytes` is not a PNG.
std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes);

}  // namespace mt
