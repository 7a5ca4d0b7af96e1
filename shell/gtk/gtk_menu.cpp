#include "shell/gtk/gtk_menu.h"

#include <string>

#include "host/menu/linux_menu.h"

namespace mt::shell::gtk {
namespace {

struct ActionTarget {
  MenuHandler handler;
  MenuAction action;
};

void on_activate(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer data) {
  const auto* target = static_cast<ActionTarget*>(data);
  target->handler(target->action);
}

void free_target(gpointer data, GClosure* /*closure*/) {
  delete static_cast<ActionTarget*>(data);  // NOLINT(cppcoreguidelines-owning-memory)
}

// Registers the item's action once and returns its detailed name, "app.<name>".
std::string register_action(GtkApplication* app, const LinuxMenuItem& item,
                            const MenuHandler& handler) {
  const std::string name(action_name(item.action));
  std::string detailed = "app." + name;
  if (g_action_map_lookup_action(G_ACTION_MAP(app), name.c_str()) != nullptr) {
    return detailed;  // the same action under two menus, like Close Window
  }
  GSimpleAction* action = g_simple_action_new(name.c_str(), nullptr);
  g_signal_connect_data(action, "activate", G_CALLBACK(&on_activate),
                        new ActionTarget{handler, item.action},  // NOLINT: freed by free_target
                        &free_target, GConnectFlags{});
  g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
  g_object_unref(action);
  if (!item.accelerator.empty() && !item.key_left_to_engine) {
    const char* accelerators[] = {item.accelerator.c_str(), nullptr};
    gtk_application_set_accels_for_action(app, detailed.c_str(), accelerators);
  }
  return detailed;
}

// GMenu draws separators between sections, so each run of items between separators is a section.
GMenu* submenu_model(GtkApplication* app, const LinuxSubmenu& submenu, const MenuHandler& handler) {
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  for (const LinuxMenuItem& item : submenu.items) {
    if (item.label.empty()) {
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
      continue;
    }
    const std::string detailed = register_action(app, item, handler);
    GMenuItem* entry = g_menu_item_new(item.label.c_str(), detailed.c_str());
    if (item.key_left_to_engine) {
      g_menu_item_set_attribute(entry, "accel", "s", item.accelerator.c_str());
    }
    g_menu_append_item(section, entry);
    g_object_unref(entry);
  }
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
  g_object_unref(section);
  return menu;
}

}  // namespace

void install_menu_bar(GtkApplication* app, const MenuBar& bar, const MenuHandler& handler) {
  GMenu* menubar = g_menu_new();
  for (const LinuxSubmenu& submenu : linux_menu(bar)) {
    GMenu* model = submenu_model(app, submenu, handler);
    g_menu_append_submenu(menubar, submenu.label.c_str(), G_MENU_MODEL(model));
    g_object_unref(model);
  }
  gtk_application_set_menubar(app, G_MENU_MODEL(menubar));
  g_object_unref(menubar);
}

}  // namespace mt::shell::gtk
