#include <algorithm>

#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/web_data_paths.h"

// One instance: the lock on the web data, and the later launches the session bus hands over.
namespace mt::shell::gtk {

LockOutcome GtkBackend::lock_web_data() {
  const WebDataPaths paths =
      web_data_paths(g_get_user_data_dir(), core_->settings().identity.identifier);
  web_data_lock_ = InstanceLock::acquire(instance_lock_file(paths.data));
  return web_data_lock_->outcome();
}

// The session bus has already offered this launch to a running process; one that holds the lock
// without being reachable there (no bus, another session) cannot be asked to come forward.
void GtkBackend::activate_running_instance() {}

std::optional<std::string> GtkBackend::running_app_name() {
  const char* name = g_get_application_name();
  return name == nullptr ? std::nullopt : std::optional<std::string>(name);
}

// The first activation launches; each later one is another launch of the application, handed
// over on the session bus: like a reopen, and the window comes forward, restored if minimised.
void GtkBackend::on_activate(GtkApplication* /*app*/, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (!backend->launched_) {
    backend->launched_ = true;
    // Held, so that only the shell's own rule ends the application when its last window goes.
    // Only here: a launch handed over to the running process must end once it has done so.
    g_application_hold(G_APPLICATION(backend->app_));
    backend->core_->launch();
    return;
  }
  const bool visible = std::any_of(
      backend->slots_.begin(), backend->slots_.end(),
      [](const auto& slot) { return gtk_widget_get_visible(GTK_WIDGET(slot->window)) != 0; });
  // Brought forward (restored if minimised) only where the shell says the platform should.
  if (backend->core_->reopen(visible)) {
    for (const auto& slot : backend->slots_) {
      gtk_window_present(slot->window);
    }
  }
}

}  // namespace mt::shell::gtk
