#include "host/menu/linux_menu.h"

namespace mt {
namespace {

// Services and Hide Others have no counterpart on a Linux desktop: there is no services menu,
// and hiding the other applications is the desktop's business, not an application's.
bool shown_on_linux(MenuAction action) {
  return action != MenuAction::services && action != MenuAction::hide_others;
}

bool edits_text(MenuAction action) {
  switch (action) {
    case MenuAction::undo:
    case MenuAction::redo:
    case MenuAction::cut:
    case MenuAction::copy:
    case MenuAction::paste:
    case MenuAction::select_all:
      return true;
    default:
      return false;
  }
}

// Drops separators that no longer separate anything once items are left out.
std::vector<LinuxMenuItem> tidy(std::vector<LinuxMenuItem> items) {
  std::vector<LinuxMenuItem> kept;
  for (auto& item : items) {
    const bool separator = item.label.empty();
    if (separator && (kept.empty() || kept.back().label.empty())) {
      continue;
    }
    kept.push_back(std::move(item));
  }
  if (!kept.empty() && kept.back().label.empty()) {
    kept.pop_back();
  }
  return kept;
}

}  // namespace

std::string gtk_mnemonic(std::string_view stored) {
  std::string label;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '_') {
      label += "__";
    } else if (stored[i] != '&') {
      label += stored[i];
    } else if (i + 1 < stored.size()) {
      ++i;
      if (stored[i] == '&') {
        label += '&';
      } else if (stored[i] == '_') {
        // GTK has no way to put a mnemonic on an underscore: it stays a plain one.
        label += "__";
      } else {
        label += '_';
        label += stored[i];
      }
    }
  }
  return label;
}

std::string gtk_accelerator(std::optional<char> key, unsigned modifiers) {
  if (!key) {
    return {};
  }
  if (*key == 'f' && modifiers == (kControl | kCommand)) {
    return "F11";
  }
  std::string accelerator;
  if ((modifiers & kShift) != 0U) {
    accelerator += "<Shift>";
  }
  if ((modifiers & kOption) != 0U) {
    accelerator += "<Alt>";
  }
  if ((modifiers & (kCommand | kControl)) != 0U) {
    accelerator += "<Control>";
  }
  return accelerator + *key;
}

std::vector<LinuxSubmenu> linux_menu(const MenuBar& bar) {
  std::vector<LinuxSubmenu> menus;
  for (const Submenu& submenu : bar.submenus) {
    std::vector<LinuxMenuItem> items;
    for (const MenuItem& item : submenu.items) {
      if (item.separator()) {
        items.push_back({});
      } else if (shown_on_linux(item.action)) {
        items.push_back({gtk_mnemonic(item.text), gtk_accelerator(item.key, item.modifiers),
                         item.action, edits_text(item.action)});
      }
    }
    items = tidy(std::move(items));
    // An empty menu, such as Help here, would open onto nothing.
    if (!items.empty()) {
      menus.push_back({gtk_mnemonic(submenu.title), std::move(items)});
    }
  }
  return menus;
}

std::string_view action_name(MenuAction action) {
  switch (action) {
    case MenuAction::none:
      return "";
    case MenuAction::about:
      return "about";
    case MenuAction::services:
      return "services";
    case MenuAction::hide:
      return "hide";
    case MenuAction::hide_others:
      return "hide-others";
    case MenuAction::quit:
      return "quit";
    case MenuAction::close_window:
      return "close-window";
    case MenuAction::undo:
      return "undo";
    case MenuAction::redo:
      return "redo";
    case MenuAction::cut:
      return "cut";
    case MenuAction::copy:
      return "copy";
    case MenuAction::paste:
      return "paste";
    case MenuAction::select_all:
      return "select-all";
    case MenuAction::toggle_full_screen:
      return "toggle-full-screen";
    case MenuAction::minimize:
      return "minimize";
    case MenuAction::zoom:
      return "zoom";
  }
  return "";
}

LinuxWindowAction linux_window_action(MenuAction action, const std::optional<WindowState>& window) {
  switch (action) {
    case MenuAction::about:
      return LinuxWindowStep::about;
    case MenuAction::quit:
      return LinuxWindowStep::quit;
    default:
      break;
  }
  if (!window) {
    return LinuxWindowStep::none;
  }
  switch (action) {
    case MenuAction::undo:
      return EditCommand::undo;
    case MenuAction::redo:
      return EditCommand::redo;
    case MenuAction::cut:
      return EditCommand::cut;
    case MenuAction::copy:
      return EditCommand::copy;
    case MenuAction::paste:
      return EditCommand::paste;
    case MenuAction::select_all:
      return EditCommand::select_all;
    case MenuAction::close_window:
      return LinuxWindowStep::close_request;
    case MenuAction::hide:
    case MenuAction::minimize:
      return LinuxWindowStep::minimise;
    case MenuAction::zoom:
      return window->maximised ? LinuxWindowStep::unmaximise : LinuxWindowStep::maximise;
    case MenuAction::toggle_full_screen:
      return window->full_screen ? LinuxWindowStep::leave_full_screen
                                 : LinuxWindowStep::full_screen;
    default:
      return LinuxWindowStep::none;
  }
}

}  // namespace mt
