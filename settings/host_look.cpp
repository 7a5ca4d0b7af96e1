#include "settings/host_look.h"

#include <array>

namespace mt {

std::string css_colour(const Colour& colour) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : std::array{colour.red, colour.green, colour.blue}) {
    text += kDigits[channel >> 4U];
    text += kDigits[channel & 0x0FU];
  }
  return text;
}

}  // namespace mt
