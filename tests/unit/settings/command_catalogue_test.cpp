#include "settings/command_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/test_settings.h"

namespace mt {
namespace {

const char* const kGroups[] = {"core:path",      "core:event", "core:window",
                               "core:webview",   "core:app",   "core:image",
                               "core:resources", "core:menu",  "core:tray"};

TEST(CommandCatalogue, HasCoreAndItsNineGroups) {
  const CommandCatalogue catalogue = test::test_settings().access.catalogue;
  ASSERT_EQ(catalogue.size(), 10U);
  const CommandGroupManifest& core = catalogue.at("core");
  EXPECT_TRUE(core.permissions.empty());
  std::vector<std::string> defaults;
  for (const char* group : kGroups) {
    ASSERT_TRUE(catalogue.contains(group)) << group;
    defaults.push_back(std::string(group) + ":default");
  }
  EXPECT_EQ(core.sets.at("default"), defaults);
}

// Every command has exactly its allow and deny permission, and the default sets name only
// permissions of their own group.
TEST(CommandCatalogue, PairsAnAllowAndADenyPermissionWithEveryCommand) {
  for (const auto& [group, manifest] : shell_command_catalogue()) {
    if (group == "core") {
      continue;
    }
    ASSERT_FALSE(manifest.permissions.empty()) << group;
    for (const auto& [name, permission] : manifest.permissions) {
      const bool allow = name.starts_with("allow-");
      const auto& commands = allow ? permission.allowed_commands : permission.denied_commands;
      ASSERT_EQ(commands.size(), 1U) << name;
      EXPECT_TRUE((allow ? permission.denied_commands : permission.allowed_commands).empty());
      EXPECT_EQ(name, (allow ? "allow-" : "deny-") + kebab_case(commands.front()));
      EXPECT_TRUE(manifest.permissions.contains((allow ? "deny-" : "allow-") +
                                                kebab_case(commands.front())));
    }
    for (const std::string& member : manifest.sets.at("default")) {
      EXPECT_TRUE(manifest.permissions.contains(member)) << group << " " << member;
    }
  }
}

TEST(CommandCatalogue, DescribesTheCommandsThePageScriptSends) {
  const CommandCatalogue catalogue = shell_command_catalogue();
  for (const auto& [group, permission] : {std::pair{"core:window", "allow-start-dragging"},
                                          {"core:window", "allow-internal-toggle-maximize"},
                                          {"core:webview", "allow-print"},
                                          {"core:event", "allow-listen"},
                                          {"core:event", "allow-unlisten"},
                                          {"core:app", "allow-set-app-theme"}}) {
    EXPECT_TRUE(catalogue.at(group).permissions.contains(permission)) << permission;
  }
  EXPECT_EQ(kebab_case("set_app_theme"), "set-app-theme");
}

}  // namespace
}  // namespace mt
