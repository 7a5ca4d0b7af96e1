#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/menu/menu_model.h"

namespace mt {

// The menu bar as a Linux desktop shows it: GTK's "_" mnemonics and accelerators, Command read
// as Control, and without what has no meaning there.
struct LinuxMenuItem {
  std::string label;        // empty for a separator
  std::string accelerator;  // GTK accelerator syntax; empty for none
  MenuAction action = MenuAction::none;
  // The web engine handles this key itself once the page has seen it; the menu only shows it,
  // so that a page's own editing shortcuts keep working.
  bool key_left_to_engine = false;
};

struct LinuxSubmenu {
  std::string label;
  std::vector<LinuxMenuItem> items;
};

std::vector<LinuxSubmenu> linux_menu(const MenuBar& bar);

// "&x" marks the mnemonic x, "&&" is a literal "&"; GTK writes these "_x" and "&", and a literal
// "_" as "__".
std::string gtk_mnemonic(std::string_view stored);

// "<Control>q" for Command-Q; Control-Command-F, full screen, is F11 by Linux convention.
std::string gtk_accelerator(std::optional<char> key, unsigned modifiers);

// The name under which an action is registered with the application ("app.<name>").
std::string_view action_name(MenuAction action);

}  // namespace mt
