#pragma once

#include <string>

#include "settings/window_definition.h"

namespace mt {

// The look of the host's own surfaces (its failure and crash pages, the progress line), in one
// place for both platforms. The background is the main window's: a host page and the window
// around it never differ.
inline constexpr Colour kHostBackground{0x04, 0x06, 0x0A, 0xFF};
inline constexpr Colour kHostAccent{0x3F, 0xD1, 0xB4, 0xFF};
// The progress line's thickness, in pixels on Linux and points on macOS.
inline constexpr int kProgressLineHeight = 3;

// `colour` as CSS writes it, "#rrggbb", its alpha left out.
std::string css_colour(const Colour& colour);

}  // namespace mt
