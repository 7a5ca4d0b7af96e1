#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mt {

// The run-length coding of the ICNS format's ARGB entries, applied to each channel on its own:
// a byte below 0x80 is followed by that many plus one literal bytes; a byte n from 0x80 up is
// followed by one byte repeated n - 0x80 + 3 times.
std::vector<std::uint8_t> icns_rle_encode(std::span<const std::uint8_t> channel);

// Decodes exactly `count` bytes from the front of `coded`, reporting how many coded bytes it
// read; nothing when the coding is malformed or too short.
std::optional<std::vector<std::uint8_t>> icns_rle_decode(std::span<const std::uint8_t> coded,
                                                         std::size_t count,
                                                         std::size_t* used = nullptr);

// An ARGB entry's data from straight RGBA pixels: "ARGB", then the coded alpha, red, green and
// blue planes.
std::vector<std::uint8_t> icns_argb_entry(std::span<const std::uint8_t> rgba);

// The RGBA pixels of an ARGB entry of `pixel_count` pixels.
std::optional<std::vector<std::uint8_t>> decode_icns_argb_entry(std::span<const std::uint8_t> data,
                                                                std::size_t pixel_count);

}  // namespace mt
