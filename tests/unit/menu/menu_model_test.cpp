#include "host/menu/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/menu/linux_menu.h"

namespace mt {
namespace {

struct ItemRow {
  const char* menu = "";
  const char* stored = "";
  const char* shown = "";
  std::optional<char> key;
  unsigned modifiers = 0;
  MenuAction action = MenuAction::none;
};

// Every item of the menu bar, in order; separators have empty texts.
const ItemRow kItems[] = {
    {"Marvek Tolin", "About Marvek Tolin", "About Marvek Tolin", {}, 0, MenuAction::about},
    {"Marvek Tolin", "", "", {}, 0, MenuAction::none},
    {"Marvek Tolin", "Services", "Services", {}, 0, MenuAction::services},
    {"Marvek Tolin", "", "", {}, 0, MenuAction::none},
    {"Marvek Tolin", "Hide Marvek Tolin", "Hide Marvek Tolin", 'h', kCommand, MenuAction::hide},
    {"Marvek Tolin", "Hide Others", "Hide Others", 'h', kOption | kCommand,
     MenuAction::hide_others},
    {"Marvek Tolin", "", "", {}, 0, MenuAction::none},
    {"Marvek Tolin", "Quit Marvek Tolin", "Quit Marvek Tolin", 'q', kCommand, MenuAction::quit},
    {"File", "C&lose Window", "Close Window", 'w', kCommand, MenuAction::close_window},
    {"Edit", "Undo", "Undo", 'z', kCommand, MenuAction::undo},
    {"Edit", "Redo", "Redo", 'z', kShift | kCommand, MenuAction::redo},
    {"Edit", "", "", {}, 0, MenuAction::none},
    {"Edit", "Cu&t", "Cut", 'x', kCommand, MenuAction::cut},
    {"Edit", "&Copy", "Copy", 'c', kCommand, MenuAction::copy},
    {"Edit", "&Paste", "Paste", 'v', kCommand, MenuAction::paste},
    {"Edit", "Select &All", "Select All", 'a', kCommand, MenuAction::select_all},
    {"View", "Toggle Full Screen", "Toggle Full Screen", 'f', kControl | kCommand,
     MenuAction::toggle_full_screen},
    {"Window", "&Minimize", "Minimize", 'm', kCommand, MenuAction::minimize},
    {"Window", "Zoom", "Zoom", {}, 0, MenuAction::zoom},
    {"Window", "", "", {}, 0, MenuAction::none},
    {"Window", "C&lose Window", "Close Window", 'w', kCommand, MenuAction::close_window},
};

TEST(MenuBar, HoldsTheSixMenusAndEveryItemInOrder) {
  const MenuBar bar = default_menu_bar("Marvek Tolin", "1.0.0", "Marvek Tolin");
  std::vector<std::string> titles;
  std::size_t row = 0;
  for (const Submenu& submenu : bar.submenus) {
    titles.push_back(submenu.title);
    EXPECT_TRUE(submenu.enabled);
    for (const MenuItem& item : submenu.items) {
      ASSERT_LT(row, std::size(kItems));
      const ItemRow& expected = kItems[row++];
      EXPECT_EQ(submenu.title, expected.menu) << "row " << row;
      EXPECT_EQ(item.text, expected.stored) << "row " << row;
      EXPECT_EQ(remove_mnemonic_markers(item.text), expected.shown) << "row " << row;
      EXPECT_EQ(item.key, expected.key) << "row " << row;
      EXPECT_EQ(item.modifiers, expected.modifiers) << "row " << row;
      EXPECT_EQ(item.action, expected.action) << "row " << row;
      EXPECT_EQ(item.separator(), std::string(expected.stored).empty()) << "row " << row;
    }
  }
  EXPECT_EQ(row, std::size(kItems));
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Marvek Tolin", "File", "Edit", "View", "Window", "Help"}));
  EXPECT_EQ(bar.about.name, "Marvek Tolin");
  EXPECT_EQ(bar.about.version, "1.0.0");
}

TEST(MenuBar, MarksTheWindowAndHelpMenus) {
  const MenuBar bar = default_menu_bar("Marvek Tolin", "1.0.0", "Marvek Tolin");
  ASSERT_NE(find_marked(bar, kWindowMenuMarker), nullptr);
  EXPECT_EQ(find_marked(bar, kWindowMenuMarker)->title, "Window");
  ASSERT_NE(find_marked(bar, kHelpMenuMarker), nullptr);
  EXPECT_EQ(find_marked(bar, kHelpMenuMarker)->title, "Help");
  EXPECT_TRUE(find_marked(bar, kHelpMenuMarker)->items.empty());
  EXPECT_EQ(find_marked(bar, "no such marker"), nullptr);
  std::size_t marked = 0;
  for (const Submenu& submenu : bar.submenus) {
    marked += submenu.marker.has_value() ? 1 : 0;
  }
  EXPECT_EQ(marked, 2U);
}

TEST(MenuBar, NamesItsItemsAfterTheRunningApplication) {
  const struct {
    std::optional<std::string_view> name;
    const char* stored = "";
    const char* shown = "";
  } cases[] = {
      {"Marvek Tolin", "Hide Marvek Tolin", "Hide Marvek Tolin"},
      {"  Marvek Tolin \t", "Hide Marvek Tolin", "Hide Marvek Tolin"},
      {"R&D Tools", "Hide R&&D Tools", "Hide R&D Tools"},
      {"&&", "Hide &&&&", "Hide &&"},
      {std::nullopt, "Hide", "Hide"},
      {"", "Hide", "Hide"},
      {"   ", "Hide", "Hide"},
  };
  for (const auto& c : cases) {
    const std::string text = app_item_text("Hide", c.name);
    EXPECT_EQ(text, c.stored);
    EXPECT_EQ(remove_mnemonic_markers(text), c.shown);
  }
  const MenuBar bar = default_menu_bar("Marvek Tolin", "1.0.0", std::nullopt);
  EXPECT_EQ(bar.submenus[0].items[0].text, "About");
  EXPECT_EQ(bar.submenus[0].items[7].text, "Quit");
  EXPECT_EQ(bar.submenus[0].title, "Marvek Tolin");
}

TEST(MenuBar, RemovesMnemonicMarkers) {
  const std::pair<const char*, const char*> cases[] = {
      {"C&lose Window", "Close Window"},
      {"&&", "&"},
      {"a&&b", "a&b"},
      {"&x", "x"},
      {"end&", "end"},
      {"&&&x", "&x"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(remove_mnemonic_markers(stored), shown) << stored;
  }
}

TEST(LinuxMenu, ShowsFiveMenusWithGtkMnemonicsAndAccelerators) {
  const auto menus = linux_menu(default_menu_bar("Marvek Tolin", "1.0.0", "R&D Tools"));
  std::vector<std::string> lines;
  for (const LinuxSubmenu& menu : menus) {
    for (const LinuxMenuItem& item : menu.items) {
      lines.push_back(menu.label + " | " + (item.label.empty() ? "--" : item.label) + " | " +
                      item.accelerator + (item.key_left_to_engine ? " (engine)" : "") + " | " +
                      std::string(action_name(item.action)));
    }
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Marvek Tolin | About R&D Tools |  | about",
                       "Marvek Tolin | -- |  | ",
                       "Marvek Tolin | Hide R&D Tools | <Control>h | hide",
                       "Marvek Tolin | -- |  | ",
                       "Marvek Tolin | Quit R&D Tools | <Control>q | quit",
                       "File | C_lose Window | <Control>w | close-window",
                       "Edit | Undo | <Control>z (engine) | undo",
                       "Edit | Redo | <Shift><Control>z (engine) | redo",
                       "Edit | -- |  | ",
                       "Edit | Cu_t | <Control>x (engine) | cut",
                       "Edit | _Copy | <Control>c (engine) | copy",
                       "Edit | _Paste | <Control>v (engine) | paste",
                       "Edit | Select _All | <Control>a (engine) | select-all",
                       "View | Toggle Full Screen | F11 | toggle-full-screen",
                       "Window | _Minimize | <Control>m | minimize",
                       "Window | Zoom |  | zoom",
                       "Window | -- |  | ",
                       "Window | C_lose Window | <Control>w | close-window",
                   }));
}

TEST(LinuxMenu, WritesMnemonicsAndAcceleratorsTheGtkWay) {
  const std::pair<const char*, const char*> mnemonics[] = {
      {"C&lose", "C_lose"}, {"R&&D", "R&D"}, {"snake_case", "snake__case"},
      {"end&", "end"},      {"&_x", "__x"},  {"a&_", "a__"},
      {"&_&x", "___x"},
  };
  for (const auto& [stored, label] : mnemonics) {
    EXPECT_EQ(gtk_mnemonic(stored), label) << stored;
  }
  EXPECT_EQ(gtk_accelerator('h', kOption | kCommand), "<Alt><Control>h");
  EXPECT_EQ(gtk_accelerator('f', kControl | kCommand), "F11");
  EXPECT_EQ(gtk_accelerator('f', kCommand), "<Control>f");
  EXPECT_EQ(gtk_accelerator(std::nullopt, kCommand), "");
}

TEST(LinuxMenu, GivesEachActionItsMeaningOnALinuxDesktop) {
  using Step = LinuxWindowStep;
  const std::optional<WindowState> none;
  const WindowState plain;
  const WindowState maximised{true, false};
  const WindowState full{false, true};
  struct Case {
    MenuAction action;
    std::optional<WindowState> window;
    LinuxWindowAction expected;
  };
  const Case cases[] = {
      {MenuAction::hide, plain, Step::minimise},
      {MenuAction::minimize, maximised, Step::minimise},
      {MenuAction::zoom, plain, Step::maximise},
      {MenuAction::zoom, maximised, Step::unmaximise},
      {MenuAction::zoom, full, Step::maximise},
      {MenuAction::toggle_full_screen, plain, Step::full_screen},
      {MenuAction::toggle_full_screen, maximised, Step::full_screen},
      {MenuAction::toggle_full_screen, full, Step::leave_full_screen},
      {MenuAction::close_window, plain, Step::close_request},
      {MenuAction::undo, plain, EditCommand::undo},
      {MenuAction::redo, full, EditCommand::redo},
      {MenuAction::cut, plain, EditCommand::cut},
      {MenuAction::copy, plain, EditCommand::copy},
      {MenuAction::paste, plain, EditCommand::paste},
      {MenuAction::select_all, plain, EditCommand::select_all},
      {MenuAction::about, plain, Step::about},
      {MenuAction::about, none, Step::about},
      {MenuAction::quit, none, Step::quit},
      {MenuAction::services, plain, Step::none},
      {MenuAction::hide_others, plain, Step::none},
      {MenuAction::none, plain, Step::none},
      // Without a window the user works in, only About and Quit do anything.
      {MenuAction::hide, none, Step::none},
      {MenuAction::zoom, none, Step::none},
      {MenuAction::toggle_full_screen, none, Step::none},
      {MenuAction::close_window, none, Step::none},
      {MenuAction::copy, none, Step::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(action_name(c.action)) + (c.window ? " with a window" : ""));
    EXPECT_EQ(linux_window_action(c.action, c.window), c.expected);
  }
}

}  // namespace
}  // namespace mt
