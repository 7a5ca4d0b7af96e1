#include "host/icons/png_info.h"

#include <algorithm>
#include <array>

namespace mt {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian_32(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

std::optional<PngSize> png_size(std::span<const std::uint8_t> bytes) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
      big_endian_32(bytes.subspan(8, 4)) != 13 ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, std::begin("IHDR"))) {
    return std::nullopt;
  }
  const PngSize size{big_endian_32(bytes.subspan(16, 4)), big_endian_32(bytes.subspan(20, 4))};
  if (size.width == 0 || size.height == 0) {
    return std::nullopt;
  }
  return size;
}

}  // namespace mt
