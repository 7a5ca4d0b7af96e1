#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace mt {

// One entry of an ICNS container: a four-character type and its data.
struct IcnsEntry {
  std::array<char, 4> type{};
  std::vector<std::uint8_t> data;

  std::string type_name() const { return {type.begin(), type.end()}; }
};

// "icns", the total length, then each entry as its type, its length including the eight header
// bytes, and its data; lengths big-endian.
std::vector<std::uint8_t> write_icns(const std::vector<IcnsEntry>& entries);

Result<std::vector<IcnsEntry>> read_icns(std::span<const std::uint8_t> bytes);

// The artwork an application icon is made from: PNG images by pixel size, and the straight RGBA
// pixels of the 16 × 16 and 32 × 32 images.
struct IconArtwork {
  std::vector<std::uint8_t> png16, png32, png64, png128, png256, png512, png1024;
  std::vector<std::uint8_t> rgba16, rgba32;
};

// The application icon's container: ic12, ic07, ic13, ic08, ic04, ic14, ic09, ic05, ic10, ic11
// and the info entry, in that order.
Result<std::vector<std::uint8_t>> application_icns(const IconArtwork& artwork);

// The largest PNG image in an ICNS container that is at most `max_width` pixels wide, checked to
// be a PNG. An error when the bytes are not a container or hold no such image.
Result<std::vector<std::uint8_t>> icns_png_up_to(std::span<const std::uint8_t> bytes,
                                                 std::uint32_t max_width);

}  // namespace mt
