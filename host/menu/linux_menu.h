#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// What a menu action does on a Linux desktop, besides the edits.
enum class LinuxWindowStep {
  none,
  about,
  quit,
  close_request,
  minimise,
  maximise,
  unmaximise,
  full_screen,
  leave_full_screen,
};

// An editing command for the focused page; each is one of the engine's own commands.
enum class EditCommand { undo, redo, cut, copy, paste, select_all };

using LinuxWindowAction = std::variant<LinuxWindowStep, EditCommand>;

// The state of the window the user works in.
struct WindowState {
  bool maximised = false;
  bool full_screen = false;
};

// What `action` does to the window the user works in (`window`: none when no window of the
// application is active). Hide minimises, since a Linux desktop hides windows, not
// applications; Zoom and Full Screen toggle. About and Quit need no window; everything else
// needs one and does nothing without it.
LinuxWindowAction linux_window_action(MenuAction action, const std::optional<WindowState>& window);

}  // namespace mt
