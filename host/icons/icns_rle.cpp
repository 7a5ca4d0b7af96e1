#include "host/icons/icns_rle.h"

#include <algorithm>

namespace mt {
namespace {

constexpr std::size_t kMaxLiteral = 128;
constexpr std::size_t kMinRun = 3;
constexpr std::size_t kMaxRun = 130;

}  // namespace

std::vector<std::uint8_t> icns_rle_encode(std::span<const std::uint8_t> channel) {
  std::vector<std::uint8_t> coded;
  std::vector<std::uint8_t> literal;
  const auto flush_literal = [&] {
    if (!literal.empty()) {
      coded.push_back(static_cast<std::uint8_t>(literal.size() - 1));
      coded.insert(coded.end(), literal.begin(), literal.end());
      literal.clear();
    }
  };
  std::size_t at = 0;
  while (at < channel.size()) {
    std::size_t run = 1;
    while (at + run < channel.size() && channel[at + run] == channel[at] && run < kMaxRun) {
      ++run;
    }
    if (run >= kMinRun) {
      flush_literal();
      coded.push_back(static_cast<std::uint8_t>(0x80 + run - kMinRun));
      coded.push_back(channel[at]);
      at += run;
      continue;
    }
    literal.push_back(channel[at]);
    ++at;
    if (literal.size() == kMaxLiteral) {
      flush_literal();
    }
  }
  flush_literal();
  return coded;
}

std::optional<std::vector<std::uint8_t>> icns_rle_decode(std::span<const std::uint8_t> coded,
                                                         std::size_t count, std::size_t* used) {
  std::vector<std::uint8_t> out;
  out.reserve(count);
  std::size_t at = 0;
  while (out.size() < count) {
    if (at >= coded.size()) {
      return std::nullopt;
    }
    const std::uint8_t head = coded[at++];
    if (head < 0x80) {
      const std::size_t length = std::size_t{head} + 1;
      if (coded.size() - at < length || out.size() + length > count) {
        return std::nullopt;
      }
      out.insert(out.end(), coded.begin() + static_cast<std::ptrdiff_t>(at),
                 coded.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
    } else {
      const std::size_t length = std::size_t{head} - 0x80 + kMinRun;
      if (at >= coded.size() || out.size() + length > count) {
        return std::nullopt;
      }
      out.insert(out.end(), length, coded[at++]);
    }
  }
  if (used != nullptr) {
    *used = at;
  }
  return out;
}

std::vector<std::uint8_t> icns_argb_entry(std::span<const std::uint8_t> rgba) {
  const std::size_t pixels = rgba.size() / 4;
  std::vector<std::uint8_t> data = {'A', 'R', 'G', 'B'};
  // Alpha first, then red, green and blue: the order of the entry's name.
  for (const std::size_t channel : {3U, 0U, 1U, 2U}) {
    std::vector<std::uint8_t> plane(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
      plane[i] = rgba[i * 4 + channel];
    }
    const std::vector<std::uint8_t> coded = icns_rle_encode(plane);
    data.insert(data.end(), coded.begin(), coded.end());
  }
  return data;
}

std::optional<std::vector<std::uint8_t>> decode_icns_argb_entry(std::span<const std::uint8_t> data,
                                                                std::size_t pixel_count) {
  if (data.size() < 4 || !std::equal(data.begin(), data.begin() + 4, "ARGB")) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> rgba(pixel_count * 4);
  std::size_t at = 4;
  for (const std::size_t channel : {3U, 0U, 1U, 2U}) {
    std::size_t used = 0;
    const auto plane = icns_rle_decode(data.subspan(at), pixel_count, &used);
    if (!plane) {
      return std::nullopt;
    }
    for (std::size_t i = 0; i < pixel_count; ++i) {
      rgba[i * 4 + channel] = (*plane)[i];
    }
    at += used;
  }
  if (at != data.size()) {
    return std::nullopt;
  }
  return rgba;
}

}  // namespace mt
