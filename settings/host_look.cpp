/*
 * Converts 8-bit colours into the forms that drawing code and style sheets need, and assembles a
 * window's style sheet from them. The style sheet uses the opaque form for the accent and text,
 * and the form with alpha for the background and highlight.
 */
#include "settings/host_look.h"

#include <array>

namespace mt {

UnitColour unit_colour(const Colour& colour) {
  return {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0};
}

bool is_dark_colour(const Colour& colour) {
  // The host background 04 06 0a gives about 5.9, well under 128, so it counts as dark. Alpha
  // plays no part.
  return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue < 128;
}

std::string css_colour(const Colour& colour) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : std::array{colour.red, colour.green, colour.blue}) {
    // High half first: 0xD1 gives "d", then "1".
    text += kDigits[channel >> 4U];
    text += kDigits[channel & 0x0FU];
  }
  return text;
}

std::string css_rgba(const Colour& colour) {
  // Thousandths, rounded, written by hand: no library number format is free of the locale.
  const unsigned thousandths = (colour.alpha * 1000U + 127U) / 255U;
  std::string alpha = std::to_string(thousandths / 1000U);
  if (unsigned fraction = thousandths % 1000U; fraction != 0) {
    alpha += '.';
    // Stops once nothing is left, so trailing zeros are not written: alpha 51 makes 200
    // thousandths and "0.2". Leading zeros are kept: alpha 1 makes 4 thousandths and "0.004". At
    // place 1 the remainder becomes zero, which ends the loop before a division by zero.
    for (unsigned place = 100; fraction != 0; place /= 10) {
      alpha += static_cast<char>('0' + fraction / place);
      fraction %= place;
    }
  }
  return "rgba(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
         std::to_string(colour.blue) + "," + alpha + ")";
}

std::string window_style_sheet(const Colour& background, std::string_view window_class,
                               int line_height) {
  // Every rule starts with this selector, which keeps the sheet from styling other windows.
  const std::string window = "window." + std::string(window_class);
  std::string css = window + " { background-color: " + css_rgba(background) + "; }";

  const std::string line = window + " progressbar." + std::string(kProgressLineClass);
  const std::string height = std::to_string(line_height) + "px";
  css += " " + line + " > trough { min-height: " + height +
         "; background: none; border: none; box-shadow: none; }";
  css += " " + line + " > trough > progress { min-height: " + height +
         "; border: none; border-radius: 0; background: " + css_colour(kHostAccent) + "; }";

  if (is_dark_colour(background)) {
    const std::string item = window + " menubar > item";
    css += " " + item + " > label { color: " + css_colour(kMenuBarTextOnDark) + "; }";
    css += " " + item + ":hover, " + item +
           ":selected { background-color: " + css_rgba(kMenuBarHighlightOnDark) + "; }";
  }
  return css;
}

}  // namespace mt
