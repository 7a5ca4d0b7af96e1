#include "host/macos/mac_app_icon.h"

#include <limits>

#include "host/icons/icns.h"

namespace mt {

std::span<const std::uint8_t> mac_app_icon(const std::optional<std::vector<std::uint8_t>>& icns,
                                           std::span<const std::uint8_t> png) {
  if (icns && icns_png_up_to(*icns, std::numeric_limits<std::uint32_t>::max())) {
    return *icns;
  }
  return png;
}

}  // namespace mt
