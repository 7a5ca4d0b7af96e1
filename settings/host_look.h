#pragma once

#include <string>
#include <string_view>

#include "settings/window_definition.h"

namespace mt {

// The look of the host's own surfaces (its failure and crash pages, the progress line), in one
// place for both platforms. The background is the main window's: a host page and the window
// around it never differ.
inline constexpr Colour kHostBackground{0x04, 0x06, 0x0A, 0xFF};
inline constexpr Colour kHostAccent{0x3F, 0xD1, 0xB4, 0xFF};
// The progress line's thickness in points (CSS pixels on Linux), which the screen's scale
// multiplies.
inline constexpr int kProgressLineHeight = 3;

// The Linux menu bar on a dark window background: the theme's dark text would vanish there, so
// its items take a light text and a faint light highlight instead.
inline constexpr Colour kMenuBarTextOnDark{0xE6, 0xE9, 0xEF, 0xFF};
inline constexpr Colour kMenuBarHighlightOnDark{0xFF, 0xFF, 0xFF, 0x24};

// The style class of the progress line's widget on Linux, which the window's style rules name.
inline constexpr std::string_view kProgressLineClass = "mt-load-progress";

// A colour as drawing interfaces take it: sRGB components from 0 to 1.
struct UnitColour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  friend bool operator==(const UnitColour&, const UnitColour&) = default;
};

UnitColour unit_colour(const Colour& colour);

// Whether text in the theme's usual dark colour would be hard to read on `colour`: its relative
// luminance (sRGB weights, on the 8-bit samples) is below half.
bool is_dark_colour(const Colour& colour);

// `colour` as CSS writes it, "#rrggbb", its alpha left out.
std::string css_colour(const Colour& colour);

// `colour` as CSS writes it with its alpha, "rgba(4,6,10,1)": integers and a decimal point
// whatever the user's locale, the alpha to three places at most.
std::string css_rgba(const Colour& colour);

// The style sheet of one Linux window whose style class is `window_class`: its background, the
// progress line (`line_height` pixels of the accent colour on nothing) and, on a dark
// background, the menu bar's light items. Only that window's bar changes; its menus, the
// dialogs and the page keep the user's theme.
std::string window_style_sheet(const Colour& background, std::string_view window_class,
                               int line_height);

}  // namespace mt
