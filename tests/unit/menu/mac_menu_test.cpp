#include "host/menu/mac_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mt {
namespace {

using Role = MacMenuItem::Role;

struct MacRow {
  const char* menu;
  Role role;
  const char* title;
  const char* key;
  std::uint64_t mask;
  const char* selector;
};

constexpr std::uint64_t kCmd = 1ULL << 20U;

// Every item as AppKit gets it, in order, with the flags' bit values spelled out.
const MacRow kMacItems[] = {
    {"Marvek Tolin", Role::about, "About Marvek Tolin", "", 0, ""},
    {"Marvek Tolin", Role::separator, "", "", 0, ""},
    {"Marvek Tolin", Role::services, "Services", "", 0, ""},
    {"Marvek Tolin", Role::separator, "", "", 0, ""},
    {"Marvek Tolin", Role::action, "Hide Marvek Tolin", "h", kCmd, "hide:"},
    {"Marvek Tolin", Role::action, "Hide Others", "h", kCmd | (1ULL << 19U),
     "hideOtherApplications:"},
    {"Marvek Tolin", Role::separator, "", "", 0, ""},
    {"Marvek Tolin", Role::action, "Quit Marvek Tolin", "q", kCmd, "terminate:"},
    {"File", Role::action, "Close Window", "w", kCmd, "performClose:"},
    {"Edit", Role::action, "Undo", "z", kCmd, "undo:"},
    {"Edit", Role::action, "Redo", "z", kCmd | (1ULL << 17U), "redo:"},
    {"Edit", Role::separator, "", "", 0, ""},
    {"Edit", Role::action, "Cut", "x", kCmd, "cut:"},
    {"Edit", Role::action, "Copy", "c", kCmd, "copy:"},
    {"Edit", Role::action, "Paste", "v", kCmd, "paste:"},
    {"Edit", Role::action, "Select All", "a", kCmd, "selectAll:"},
    {"View", Role::action, "Toggle Full Screen", "f", kCmd | (1ULL << 18U), "toggleFullScreen:"},
    {"Window", Role::action, "Minimize", "m", kCmd, "performMiniaturize:"},
    {"Window", Role::action, "Zoom", "", 0, "performZoom:"},
    {"Window", Role::separator, "", "", 0, ""},
    {"Window", Role::action, "Close Window", "w", kCmd, "performClose:"},
};

TEST(MacMenu, MakesEveryItemWithItsKeyMaskAndAction) {
  const MacMenuBar bar = mac_menu(default_menu_bar("Marvek Tolin", "1.0.0", "Marvek Tolin"));
  std::vector<std::string> titles;
  std::size_t row = 0;
  for (const MacSubmenu& submenu : bar.submenus) {
    titles.push_back(submenu.title);
    EXPECT_TRUE(submenu.enabled);
    for (const MacMenuItem& item : submenu.items) {
      ASSERT_LT(row, std::size(kMacItems));
      const MacRow& expected = kMacItems[row++];
      SCOPED_TRACE(std::string(expected.menu) + " / " + expected.title);
      EXPECT_EQ(submenu.title, expected.menu);
      EXPECT_EQ(item.role, expected.role);
      EXPECT_EQ(item.title, expected.title);
      EXPECT_EQ(item.key_equivalent, expected.key);
      EXPECT_EQ(item.modifier_mask, expected.mask);
      EXPECT_EQ(item.selector, expected.selector);
    }
  }
  EXPECT_EQ(row, std::size(kMacItems));
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Marvek Tolin", "File", "Edit", "View", "Window", "Help"}));
}

TEST(MacMenu, RegistersTheMarkedWindowAndHelpMenus) {
  const MacMenuBar bar = mac_menu(default_menu_bar("Marvek Tolin", "1.0.0", std::nullopt));
  ASSERT_TRUE(bar.windows_menu && bar.help_menu);
  EXPECT_EQ(bar.submenus[*bar.windows_menu].title, "Window");
  EXPECT_EQ(bar.submenus[*bar.help_menu].title, "Help");
  EXPECT_TRUE(bar.submenus[*bar.help_menu].items.empty());

  MenuBar unmarked = default_menu_bar("Marvek Tolin", "1.0.0", std::nullopt);
  for (Submenu& submenu : unmarked.submenus) {
    submenu.marker.reset();
  }
  const MacMenuBar skipped = mac_menu(unmarked);
  EXPECT_FALSE(skipped.windows_menu);
  EXPECT_FALSE(skipped.help_menu);
}

TEST(MacMenu, KeepsAnAmpersandInTheApplicationsName) {
  const MacMenuBar bar = mac_menu(default_menu_bar("Marvek Tolin", "1.0.0", "  R&D Desk "));
  const auto& app_items = bar.submenus.front().items;
  EXPECT_EQ(app_items.front().title, "About R&D Desk");
  EXPECT_EQ(app_items.back().title, "Quit R&D Desk");
}

TEST(MacMenu, MapsEachModifierToItsOwnFlag) {
  EXPECT_EQ(appkit_modifier_mask(0), 0U);
  EXPECT_EQ(appkit_modifier_mask(kCommand | kShift | kOption | kControl),
            (1ULL << 20U) | (1ULL << 17U) | (1ULL << 19U) | (1ULL << 18U));
  EXPECT_EQ(appkit_selector(MenuAction::about), "");
  EXPECT_EQ(appkit_selector(MenuAction::none), "");
}

}  // namespace
}  // namespace mt
