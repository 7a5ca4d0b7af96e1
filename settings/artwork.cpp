/*
 * Wraps image bytes linked into the program in spans without copying them; the sizes are separate
 * symbols because sizeof can't measure an array declared without its bound.
 */
#include "settings/artwork.h"

#include <cstddef>

namespace mt {
namespace embedded {
extern const unsigned char window_icon_rgba[];
extern const std::size_t window_icon_rgba_size;
extern const unsigned char application_icon_icns[];
extern const std::size_t application_icon_icns_size;
}  // namespace embedded

std::span<const std::uint8_t> default_window_icon_rgba() {
  return {embedded::window_icon_rgba, embedded::window_icon_rgba_size};
}

std::span<const std::uint8_t> application_icon_icns() {
  return {embedded::application_icon_icns, embedded::application_icon_icns_size};
}

}  // namespace mt
