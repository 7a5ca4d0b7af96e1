#include "host/linux/launch_token.h"

#include <gtest/gtest.h>

namespace mt::host {
namespace {

TEST(LaunchToken, TheWaylandTokenReachesTheToolkitUnlessItHasOneOfItsOwn) {
  using Text = std::optional<std::string_view>;
  struct Row {
    Text activation_token;
    Text startup_id;
    std::optional<std::string> expected;
  };
  const Row rows[] = {
      {"wayland-token", std::nullopt, "wayland-token"},
      {"wayland-token", "", "wayland-token"},
      {"wayland-token", "x11-id", std::nullopt},
      {std::nullopt, "x11-id", std::nullopt},
      {"", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(startup_id_to_set(row.activation_token, row.startup_id), row.expected)
        << row.activation_token.value_or("(unset)") << " / " << row.startup_id.value_or("(unset)");
  }
}

}  // namespace
}  // namespace mt::host
