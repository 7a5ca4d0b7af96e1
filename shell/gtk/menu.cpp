#include <functional>
#include <string>

#include "host/dialogs/dialog_texts.h"
#include "host/menu/linux_menu.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"

// The menu bar from the portable menu model, and the standard actions its items perform.

namespace mt::shell::gtk {
namespace {

using MenuHandler = std::function<void(MenuAction action)>;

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

// Installs the menu bar as the application's, each item's action registered on the application
// with its accelerator; choosing an item calls `handler`.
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

const char* engine_command(EditCommand command) {
  switch (command) {
    case EditCommand::undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case EditCommand::redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case EditCommand::cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case EditCommand::copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case EditCommand::paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case EditCommand::select_all:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
  }
  return WEBKIT_EDITING_COMMAND_SELECT_ALL;
}

}  // namespace

void GtkBackend::install_menu(const MenuBar& bar) {
  about_ = bar.about;
  install_menu_bar(app_, bar, [this](MenuAction action) { perform(action); });
}

// The standard actions, on the window the user works in, as the menu model reads them here.
void GtkBackend::perform(MenuAction action) {
  Slot* slot = active();
  std::optional<WindowState> state;
  if (slot != nullptr) {
    state = WindowState{gtk_window_is_maximized(slot->window) != FALSE,
                        gtk_window_is_fullscreen(slot->window) != FALSE};
  }
  const LinuxWindowAction chosen = linux_window_action(action, state);
  if (const auto* command = std::get_if<EditCommand>(&chosen)) {
    if (slot != nullptr) {
      webkit_web_view_execute_editing_command(slot->view, engine_command(*command));
      // The keyboard goes back to the page, where the menu took it from.
      gtk_widget_grab_focus(GTK_WIDGET(slot->view));
    }
    return;
  }
  const LinuxWindowStep step = std::get<LinuxWindowStep>(chosen);
  if (step == LinuxWindowStep::about) {
    show_about(slot == nullptr ? nullptr : slot->window);
    return;
  }
  if (step == LinuxWindowStep::quit) {
    core_->quit();
    return;
  }
  if (slot == nullptr) {
    return;
  }
  switch (step) {
    case LinuxWindowStep::close_request:
      core_->close_requested(slot->id);
      break;
    case LinuxWindowStep::minimise:
      gtk_window_minimize(slot->window);
      break;
    case LinuxWindowStep::maximise:
      gtk_window_maximize(slot->window);
      break;
    case LinuxWindowStep::unmaximise:
      gtk_window_unmaximize(slot->window);
      break;
    case LinuxWindowStep::full_screen:
      gtk_window_fullscreen(slot->window);
      break;
    case LinuxWindowStep::leave_full_screen:
      gtk_window_unfullscreen(slot->window);
      break;
    default:
      break;
  }
}

void GtkBackend::show_about(GtkWindow* parent) const {
  gtk_show_about_dialog(parent, "program-name", about_.name.c_str(), "version",
                        about_.version.c_str(), "title", about_window_title(about_.name).c_str(),
                        "logo", app_icon_, nullptr);
}

}  // namespace mt::shell::gtk
