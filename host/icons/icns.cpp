#include "host/icons/icns.h"

#include <algorithm>

#include "host/icons/binary_plist.h"
#include "host/icons/icns_rle.h"
#include "host/icons/png_info.h"

namespace mt {
namespace {

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

IcnsEntry entry(const char (&type)[5], std::vector<std::uint8_t> data) {
  return {{type[0], type[1], type[2], type[3]}, std::move(data)};
}

Result<std::vector<std::uint8_t>> checked_png(const std::vector<std::uint8_t>& png,
                                              std::uint32_t size) {
  const auto found = png_size(png);
  if (!found || found->width != size || found->height != size) {
    return Error{"the " + std::to_string(size) + " × " + std::to_string(size) +
                 " image is not a PNG of that size"};
  }
  return png;
}

}  // namespace

std::vector<std::uint8_t> write_icns(const std::vector<IcnsEntry>& entries) {
  std::vector<std::uint8_t> out = {'i', 'c', 'n', 's', 0, 0, 0, 0};
  for (const IcnsEntry& item : entries) {
    out.insert(out.end(), item.type.begin(), item.type.end());
    append_u32(out, static_cast<std::uint32_t>(item.data.size() + 8));
    out.insert(out.end(), item.data.begin(), item.data.end());
  }
  const auto total = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) {
    out[4 + i] = static_cast<std::uint8_t>(total >> (24 - 8 * i));
  }
  return out;
}

Result<std::vector<IcnsEntry>> read_icns(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || !std::equal(bytes.begin(), bytes.begin() + 4, "icns") ||
      read_u32(bytes.subspan(4)) != bytes.size()) {
    return Error{"not an ICNS container"};
  }
  std::vector<IcnsEntry> entries;
  std::size_t at = 8;
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) {
      return Error{"an ICNS entry is cut short"};
    }
    const std::uint32_t length = read_u32(bytes.subspan(at + 4));
    if (length < 8 || length > bytes.size() - at) {
      return Error{"an ICNS entry has a wrong length"};
    }
    IcnsEntry item;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, item.type.begin());
    item.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    entries.push_back(std::move(item));
    at += length;
  }
  return entries;
}

Result<std::vector<std::uint8_t>> application_icns(const IconArtwork& art) {
  if (art.rgba16.size() != std::size_t{16} * 16 * 4 ||
      art.rgba32.size() != std::size_t{32} * 32 * 4) {
    return Error{"the 16 × 16 and 32 × 32 pixels must be straight RGBA"};
  }
  const struct {
    const std::vector<std::uint8_t>& png;
    std::uint32_t size;
  } pngs[] = {{art.png32, 32},   {art.png64, 64},     {art.png128, 128}, {art.png256, 256},
              {art.png512, 512}, {art.png1024, 1024}, {art.png16, 16}};
  for (const auto& [png, size] : pngs) {
    if (auto checked = checked_png(png, size); !checked) {
      return checked.error();
    }
  }
  const std::vector<std::uint8_t> info = write_binary_plist(
      keyed_archive_of_dictionary({{"name", PlistValue{std::string("icon")}},
                                   {"assetcatalog-reference", PlistValue{PlistDict{}}}}));
  return write_icns({
      entry("ic12", art.png64),  // 32 × 32 at double density
      entry("ic07", art.png128),
      entry("ic13", art.png256),  // 128 × 128 at double density
      entry("ic08", art.png256),
      entry("ic04", icns_argb_entry(art.rgba16)),
      entry("ic14", art.png512),  // 256 × 256 at double density
      entry("ic09", art.png512),
      entry("ic05", icns_argb_entry(art.rgba32)),
      entry("ic10", art.png1024),  // 512 × 512 at double density
      entry("ic11", art.png32),    // 16 × 16 at double density
      entry("info", info),
  });
}

Result<std::vector<std::uint8_t>> icns_png_up_to(std::span<const std::uint8_t> bytes,
                                                 std::uint32_t max_width) {
  auto entries = read_icns(bytes);
  if (!entries) {
    return entries.error();
  }
  const std::vector<std::uint8_t>* best = nullptr;
  std::uint32_t best_width = 0;
  for (const IcnsEntry& item : entries.value()) {
    const auto size = png_size(item.data);
    if (size && size->width > best_width && size->width <= max_width) {
      best = &item.data;
      best_width = size->width;
    }
  }
  if (best == nullptr) {
    return Error{"the ICNS container holds no PNG image of that size"};
  }
  return *best;
}

}  // namespace mt
