#pragma once

#include <cstdint>
#include <span>

namespace mt {

// The application's images, built into the program from packaging/icons.
// The default window icon: 32 × 32 straight RGBA pixels, row by row.
std::span<const std::uint8_t> default_window_icon_rgba();
// The application icon's ICNS container.
std::span<const std::uint8_t> application_icon_icns();

}  // namespace mt
