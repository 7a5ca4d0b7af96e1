#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/menu/menu_model.h"

namespace mt::shell::gtk {

using MenuHandler = std::function<void(MenuAction action)>;

// Installs the menu bar as the application's, each item's action registered on the application
// with its accelerator; choosing an item calls `handler`.
void install_menu_bar(GtkApplication* app, const MenuBar& bar, const MenuHandler& handler);

}  // namespace mt::shell::gtk
