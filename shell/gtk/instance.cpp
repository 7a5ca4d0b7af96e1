#include <gdk/wayland/gdkwayland.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "host/linux/launch_token.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/running_instance.h"
#include "shell/startup_timeline.h"
#include "shell/web_data_paths.h"

// One instance: the lock on the web data, and the later launches the session bus hands over.
namespace mt::shell::gtk {
namespace {

// The bus's RequestName answers that make the name this process's; the other one a request
// without flags can get is a place in the name's queue.
constexpr guint32 kNameOwned = 1;
constexpr guint32 kNameAlreadyOwned = 4;

// A call of the bus itself, waiting for its answer (-1: the bus's default time).
GVariant* ask_bus(GDBusConnection* bus, const char* method, GVariant* parameters,
                  const GVariantType* answer, int timeout_ms, GError** error) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", method, parameters, answer,
                                     G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, error);
}

bool name_has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = ask_bus(bus, "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
                            static_cast<int>(kRunningInstanceWait.count()), nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned != FALSE;
}

// A process that holds the web data takes its name on the bus only once its first page's load is
// under way: when both start together, this one waits a short while for that one's name rather
// than take it.
void wait_for_running_name(const char* name) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    return;
  }
  const auto until = std::chrono::steady_clock::now() + kRunningInstanceWait;
  while (!name_has_owner(bus, name) && std::chrono::steady_clock::now() < until) {
    g_usleep(static_cast<gulong>(
        std::chrono::duration_cast<std::chrono::microseconds>(kRunningInstancePoll).count()));
  }
  g_object_unref(bus);
}

Error bus_failure(GError* error) {
  if (error != nullptr) {
    g_dbus_error_strip_remote_error(error);
  }
  Error failure{std::string("cannot register on the session bus: ") +
                (error == nullptr ? "no reason given" : error->message)};
  g_clear_error(&error);
  return failure;
}

void drop_bus(GObject* /*source*/, GAsyncResult* result, gpointer /*data*/) {
  if (GDBusConnection* bus = g_bus_get_finish(result, nullptr)) {
    g_object_unref(bus);
  }
}

}  // namespace

// The session bus's connection, made by GLib's own worker while the toolkit and the engine start:
// registering then finds it made, its handshake off the path to the first page. Held until the
// loop runs, by when the registration holds it too.
void GtkBackend::connect_to_bus_ahead() {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &drop_bus, nullptr);
}

// Registering exports the application on the bus, which its windows need. The launch that holds
// the lock on the web data registers as one of many, without asking for the name, which the
// toolkit would otherwise ask for here and wait for before any window: it asks in
// `become_reachable`. Any other registers as the toolkit does, and finding the name taken becomes
// the running process's stand-in, which hands it the activation: one that does not hold the web
// data, and one let launch because no lock could be made at all, for which the name is all that
// keeps a second process out. Without a session bus the toolkit runs every launch on its own.
Result<void> GtkBackend::register_on_bus(bool holds_web_data) {
  if (web_data_lock_ && web_data_lock_->outcome() == LockOutcome::acquired) {
    g_application_set_flags(G_APPLICATION(app_), G_APPLICATION_NON_UNIQUE);
  } else if (!holds_web_data) {
    wait_for_running_name(g_application_get_application_id(G_APPLICATION(app_)));
  }
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app_), nullptr, &error)) {
    return bus_failure(error);
  }
  return {};
}

// A launch handed to the running process gives it the token its launcher gave this one, with
// which its window may come forward: a Wayland compositor keeps a window that is not in front
// where it is unless asked with one. The toolkit passes on the one it has, which it reads from
// DESKTOP_STARTUP_ID as it loads; a Wayland launcher's XDG_ACTIVATION_TOKEN it must be given.
// Without a display there is nothing to bring forward.
void GtkBackend::hand_on_launch_token() {
  if (!gtk_init_check()) {
    return;
  }
  GdkDisplay* display = gdk_display_get_default();
  const char* token = g_getenv("XDG_ACTIVATION_TOKEN");
  // Later toolkits (4.10 on) deprecate the display's startup id for a window's own; this launch
  // has no window, and the display's is what the toolkit hands on.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const char* own = gdk_display_get_startup_notification_id(display);
  const auto given = host::startup_id_to_set(
      token == nullptr ? std::nullopt : std::optional<std::string_view>(token),
      own == nullptr ? std::nullopt : std::optional<std::string_view>(own));
  if (given && GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, given->c_str());
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// The application's name on the session bus, where later launches look for it; a bus that
// refuses it is the launch's failure. Queued behind a launch that took the name without the web
// data, should one have: that one hands over and ends, and the name comes here then.
Result<void> GtkBackend::become_reachable() {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_));
  if (bus == nullptr) {
    return {};
  }
  GError* error = nullptr;
  GVariant* reply =
      ask_bus(bus, "RequestName",
              g_variant_new("(su)", g_application_get_application_id(G_APPLICATION(app_)), 0U),
              G_VARIANT_TYPE("(u)"), -1, &error);
  if (reply == nullptr) {
    return bus_failure(error);
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  if (answer == kNameOwned || answer == kNameAlreadyOwned) {
    mark_startup(StartupMark::bus_registered);
  }
  return {};
}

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
