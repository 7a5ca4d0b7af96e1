#include "host/icons/ico.h"

#include "host/icons/png_info.h"

namespace mt {
namespace {

void append_le(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

std::uint32_t read_le(std::span<const std::uint8_t> bytes, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | bytes[static_cast<std::size_t>(i)];
  }
  return value;
}

}  // namespace

Result<std::vector<std::uint8_t>> write_ico(const std::vector<std::vector<std::uint8_t>>& pngs) {
  std::vector<std::uint8_t> out;
  append_le(out, 0, 2);  // reserved
  append_le(out, 1, 2);  // icon
  append_le(out, static_cast<std::uint32_t>(pngs.size()), 2);
  auto offset = static_cast<std::uint32_t>(6 + 16 * pngs.size());
  for (const auto& png : pngs) {
    const auto size = png_size(png);
    if (!size || size->width > 256 || size->height > 256) {
      return Error{"an icon image is not a PNG of at most 256 × 256"};
    }
    // 256 is written as 0.
    out.push_back(static_cast<std::uint8_t>(size->width & 0xFF));
    out.push_back(static_cast<std::uint8_t>(size->height & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);
    append_le(out, 1, 2);   // colour planes
    append_le(out, 32, 2);  // bits per pixel
    append_le(out, static_cast<std::uint32_t>(png.size()), 4);
    append_le(out, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& png : pngs) {
    out.insert(out.end(), png.begin(), png.end());
  }
  return out;
}

Result<std::vector<IcoImage>> read_ico(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6 || read_le(bytes, 2) != 0 || read_le(bytes.subspan(2), 2) != 1) {
    return Error{"not an icon file"};
  }
  const std::uint32_t count = read_le(bytes.subspan(4), 2);
  if (bytes.size() < 6 + 16 * std::size_t{count}) {
    return Error{"the icon directory is cut short"};
  }
  std::vector<IcoImage> images;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto entry = bytes.subspan(6 + 16 * std::size_t{i}, 16);
    const std::uint32_t length = read_le(entry.subspan(8), 4);
    const std::uint32_t offset = read_le(entry.subspan(12), 4);
    if (offset > bytes.size() || length > bytes.size() - offset) {
      return Error{"an icon image lies outside the file"};
    }
    images.push_back(
        {entry[0] == 0 ? 256U : entry[0], entry[1] == 0 ? 256U : entry[1],
         std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + length)});
  }
  return images;
}

}  // namespace mt
