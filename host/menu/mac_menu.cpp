#include "host/menu/mac_menu.h"

namespace mt {

std::string_view appkit_selector(MenuAction action) {
  switch (action) {
    case MenuAction::hide:
      return "hide:";
    case MenuAction::hide_others:
      return "hideOtherApplications:";
    case MenuAction::quit:
      return "terminate:";
    case MenuAction::close_window:
      return "performClose:";
    case MenuAction::undo:
      return "undo:";
    case MenuAction::redo:
      return "redo:";
    case MenuAction::cut:
      return "cut:";
    case MenuAction::copy:
      return "copy:";
    case MenuAction::paste:
      return "paste:";
    case MenuAction::select_all:
      return "selectAll:";
    case MenuAction::toggle_full_screen:
      return "toggleFullScreen:";
    case MenuAction::minimize:
      return "performMiniaturize:";
    case MenuAction::zoom:
      return "performZoom:";
    case MenuAction::none:
    case MenuAction::about:
    case MenuAction::services:
      break;
  }
  return {};
}

std::uint64_t appkit_modifier_mask(unsigned modifiers) {
  std::uint64_t mask = 0;
  if ((modifiers & kCommand) != 0U) {
    mask |= kAppKitCommand;
  }
  if ((modifiers & kShift) != 0U) {
    mask |= kAppKitShift;
  }
  if ((modifiers & kOption) != 0U) {
    mask |= kAppKitOption;
  }
  if ((modifiers & kControl) != 0U) {
    mask |= kAppKitControl;
  }
  return mask;
}

namespace {

MacMenuItem mac_item(const MenuItem& item) {
  MacMenuItem made;
  if (item.separator()) {
    made.role = MacMenuItem::Role::separator;
    return made;
  }
  made.title = remove_mnemonic_markers(item.text);
  if (item.key) {
    made.key_equivalent = std::string(1, *item.key);
    made.modifier_mask = appkit_modifier_mask(item.modifiers);
  }
  switch (item.action) {
    case MenuAction::about:
      made.role = MacMenuItem::Role::about;
      break;
    case MenuAction::services:
      made.role = MacMenuItem::Role::services;
      break;
    default:
      made.selector = appkit_selector(item.action);
      break;
  }
  return made;
}

std::optional<std::size_t> marked_index(const MenuBar& bar, std::string_view marker) {
  const Submenu* marked = find_marked(bar, marker);
  if (marked == nullptr) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(marked - bar.submenus.data());
}

}  // namespace

MacMenuBar mac_menu(const MenuBar& bar) {
  MacMenuBar made;
  for (const Submenu& submenu : bar.submenus) {
    MacSubmenu& mac = made.submenus.emplace_back();
    mac.title = submenu.title;
    mac.enabled = submenu.enabled;
    for (const MenuItem& item : submenu.items) {
      mac.items.push_back(mac_item(item));
    }
  }
  made.windows_menu = marked_index(bar, kWindowMenuMarker);
  made.help_menu = marked_index(bar, kHelpMenuMarker);
  return made;
}

}  // namespace mt
