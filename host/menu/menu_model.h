#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// Key-equivalent modifiers, as a set of bits.
enum Modifier : unsigned {
  kCommand = 1U << 0U,
  kShift = 1U << 1U,
  kOption = 1U << 2U,
  kControl = 1U << 3U,
};

// What choosing an item does: a standard action of the platform, delivered to the key window,
// the focused web view or the application.
enum class MenuAction {
  none,  // separators and submenu holders
  about,
  services,
  hide,
  hide_others,
  quit,
  close_window,
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  toggle_full_screen,
  minimize,
  zoom,
};

struct MenuItem {
  // Stored with "&" before a mnemonic and "&&" for a literal ampersand; empty for a separator.
  std::string text;
  std::optional<char> key;
  unsigned modifiers = 0;
  MenuAction action = MenuAction::none;

  bool separator() const { return text.empty() && action == MenuAction::none; }
};

struct Submenu {
  std::string title;
  bool enabled = true;
  std::vector<MenuItem> items;
  std::optional<std::string> marker;
};

struct AboutInfo {
  std::string name;
  std::string version;
};

struct MenuBar {
  std::vector<Submenu> submenus;
  AboutInfo about;
};

inline constexpr std::string_view kWindowMenuMarker = "mt.menu.window";
inline constexpr std::string_view kHelpMenuMarker = "mt.menu.help";

// "About", "Hide" or "Quit" and the running application's name: trimmed, "&" escaped; the bare
// word when there is no name.
std::string app_item_text(std::string_view word, std::optional<std::string_view> app_name);

// The text as shown: "&&" gives "&", "&x" gives "x", a trailing "&" is dropped.
std::string remove_mnemonic_markers(std::string_view text);

// The application's menu bar: six submenus of predefined items. `app_name` is the running
// application's name as the system reports it.
MenuBar default_menu_bar(std::string_view package_name, std::string_view version,
                         std::optional<std::string_view> app_name);

// The submenu carrying `marker`, if any.
const Submenu* find_marked(const MenuBar& bar, std::string_view marker);

}  // namespace mt
