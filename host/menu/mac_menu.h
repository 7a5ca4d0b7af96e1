#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/menu/menu_model.h"

namespace mt {

// AppKit's modifier flags for key equivalents.
inline constexpr std::uint64_t kAppKitCommand = 1ULL << 20U;
inline constexpr std::uint64_t kAppKitShift = 1ULL << 17U;
inline constexpr std::uint64_t kAppKitOption = 1ULL << 19U;
inline constexpr std::uint64_t kAppKitControl = 1ULL << 18U;

// One item as AppKit makes it: the text with its markers removed, the key equivalent, and the
// standard action it sends along the responder chain.
struct MacMenuItem {
  enum class Role {
    separator,
    action,    // sends `selector` to the first responder that takes it
    about,     // its own target: shows the About panel
    services,  // holds the system's Services menu
  };
  Role role = Role::action;
  std::string title;
  std::string key_equivalent;  // empty for none
  std::uint64_t modifier_mask = 0;
  std::string_view selector;  // empty unless the role is action
};

struct MacSubmenu {
  std::string title;
  bool enabled = true;
  std::vector<MacMenuItem> items;
};

struct MacMenuBar {
  std::vector<MacSubmenu> submenus;
  // The submenus registered as the windows menu and the help menu, found by their markers.
  std::optional<std::size_t> windows_menu;
  std::optional<std::size_t> help_menu;
};

MacMenuBar mac_menu(const MenuBar& bar);

// The AppKit action message of a standard item, such as "performClose:"; empty for none.
std::string_view appkit_selector(MenuAction action);

std::uint64_t appkit_modifier_mask(unsigned modifiers);

}  // namespace mt
