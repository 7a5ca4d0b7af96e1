#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mt {

// The bytes AppKit decodes for the application's icon: the record's whole ICNS container, which
// NSImage reads with every size in it, so that the Dock is sharp on Retina screens and when
// magnified (up to 1,024 pixels); the small PNG that the shell picks for every platform only when
// there is no container that holds a PNG image.
std::span<const std::uint8_t> mac_app_icon(const std::optional<std::vector<std::uint8_t>>& icns,
                                           std::span<const std::uint8_t> png);

}  // namespace mt
