#include "host/macos/mac_app_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/icons/icns.h"
#include "settings/artwork.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

bool same_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

TEST(MacAppIcon, IsTheRecordsWholeContainerWithItsLargestImages) {
  const AppSettings settings = test::test_settings();
  ASSERT_TRUE(settings.icons.app_icon.has_value());
  const std::vector<std::uint8_t> small_png = {0x89, 'P', 'N', 'G'};
  const auto image = mac_app_icon(settings.icons.app_icon, small_png);
  EXPECT_TRUE(same_bytes(image, application_icon_icns()));
  EXPECT_TRUE(icns_png_up_to(image, 1024).ok());
}

TEST(MacAppIcon, FallsBackToTheSmallImageWithoutAContainerThatHoldsOne) {
  const std::vector<std::uint8_t> small_png = {0x89, 'P', 'N', 'G'};
  const std::vector<std::uint8_t> whole(application_icon_icns().begin(),
                                        application_icon_icns().end());
  const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 1);
  const std::vector<std::uint8_t> no_png = write_icns({IcnsEntry{{'i', 'n', 'f', 'o'}, {1, 2, 3}}});
  for (const auto& icns :
       {std::optional<std::vector<std::uint8_t>>{}, std::optional<std::vector<std::uint8_t>>{cut},
        std::optional<std::vector<std::uint8_t>>{no_png}}) {
    EXPECT_TRUE(same_bytes(mac_app_icon(icns, small_png), small_png)) << (icns ? icns->size() : 0);
  }
}

}  // namespace
}  // namespace mt
