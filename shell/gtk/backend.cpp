#include "shell/gtk/backend.h"

#include <glib-unix.h>
#include <malloc.h>

#include <algorithm>
#include <csignal>

#include "shell/core.h"
#include "shell/gtk/engine.h"
#include "shell/gtk/engine_levers.h"
#include "shell/shell.h"
#include "shell/startup_timeline.h"

// The program's icon theme, compiled in by the build.
extern "C" void mt_icons_register_resource();

namespace mt::shell::gtk {
namespace {

// The host writes nothing of its own to standard error beyond its fixed failure lines, so the
// toolkit's and the engine's diagnostic messages are discarded.
GLogWriterOutput discard_log(GLogLevelFlags /*level*/, const GLogField* /*fields*/, gsize /*count*/,
                             gpointer /*data*/) {
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

GtkBackend::GtkBackend(const std::string& app_identifier, const std::string& icon_name,
                       const EngineLevers& levers)
    // Unique on the session bus: a later launch hands its activation to the running process
    // and ends with status 0 (instance.cpp).
    : app_(gtk_application_new(app_identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS)),
      icon_name_(icon_name),
      levers_(levers) {
  g_signal_connect(app_, "activate", G_CALLBACK(&GtkBackend::on_activate), this);
}

// Only a launch that holds the web data starts the toolkit before its loop: the engine's web
// view needs it.
Result<void> GtkBackend::start_toolkit() {
  if (!gtk_init_check()) {
    return Error{"cannot open a display"};
  }
  mark_startup(StartupMark::toolkit_ready);
  // The engine's context reads the display.
  context_ = apply_levers(levers_);
  return {};
}

void GtkBackend::install_icon_theme() {
  // The artwork is built into the program as a hicolor theme under the package's name, which
  // installed packages use too. The main windows take its images straight from it; the windows
  // that look the icon up by name (the About window, the page's dialogs) find it in the toolkit's
  // icon theme, which must know the theme before any window exists: a theme changed later still
  // answers lookups from what it knew before.
  mt_icons_register_resource();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                   kIconThemeResource);
}

GtkBackend::~GtkBackend() {
  for (const auto& [key, entry] : timers_) {
    g_source_remove(entry->source);
  }
  timers_.clear();
  slots_.clear();
  g_object_unref(app_);
  g_list_free_full(window_icons_, g_object_unref);
  if (app_icon_ != nullptr) {
    g_object_unref(app_icon_);
  }
  if (context_ != nullptr) {
    g_object_unref(context_);
  }
}

// The launch that holds the web data starts the engine before the loop and the first page's load
// at launch, and only then takes its name on the session bus (`become_reachable`), while the
// engine starts: the bus round trip is off the path to the first page. One that does not hold it
// starts nothing of the engine and hands itself to the running process on the bus.
Result<int> GtkBackend::run(Core& core) {
  core_ = &core;
  g_set_application_name(core.settings().package.name.c_str());
  const bool holds_web_data = core.lock_web_data();
  if (holds_web_data) {
    connect_to_bus_ahead();
    if (auto started = start_toolkit(); !started) {
      return started.error();
    }
    core.prepare();
    // After the engine's start, which does not wait for the theme, and before any window.
    install_icon_theme();
  } else {
    hand_on_launch_token();
  }
  if (auto registered = register_on_bus(holds_web_data); !registered) {
    return registered.error();
  }
  // A log-out, a plain kill or Ctrl-C in a terminal ends the application like Quit.
  const guint term = g_unix_signal_add(SIGTERM, &GtkBackend::on_quit_signal, this);
  const guint interrupt = g_unix_signal_add(SIGINT, &GtkBackend::on_quit_signal, this);
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  core.network_changed(g_network_monitor_get_network_available(monitor) != FALSE,
                       Core::Clock::now());
  g_signal_connect(monitor, "network-changed", G_CALLBACK(&GtkBackend::on_network_changed), this);
  // The program takes no command-line arguments.
  const int status = g_application_run(G_APPLICATION(app_), 0, nullptr);
  g_signal_handlers_disconnect_by_data(monitor, this);
  g_source_remove(term);
  g_source_remove(interrupt);
  if (const auto& failure = core.run_failure()) {
    return *failure;
  }
  // A loop that ended without the shell asking reports its own status.
  return exit_requested_ ? exit_status_ : status;
}

gboolean GtkBackend::on_quit_signal(gpointer self) {
  static_cast<GtkBackend*>(self)->core_->quit();
  return G_SOURCE_CONTINUE;
}

void GtkBackend::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean available,
                                    gpointer self) {
  static_cast<GtkBackend*>(self)->core_->network_changed(available != FALSE, Core::Clock::now());
}

void GtkBackend::exit_loop(int status) {
  exit_requested_ = true;
  exit_status_ = status;
  g_application_quit(G_APPLICATION(app_));
}

GtkBackend::Slot* GtkBackend::find(WebKitWebView* view) const {
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [view](const auto& slot) { return slot->view == view; });
  return it == slots_.end() ? nullptr : it->get();
}

GtkBackend::Slot* GtkBackend::find(WindowId id) const {
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [id](const auto& slot) { return slot->id == id; });
  return it == slots_.end() ? nullptr : it->get();
}

GtkBackend::Slot* GtkBackend::active() const {
  GtkWindow* window = gtk_application_get_active_window(app_);
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [window](const auto& slot) { return slot->window == window; });
  return it == slots_.end() ? nullptr : it->get();
}

void GtkBackend::set_zoom(WindowId id, double factor) {
  if (Slot* slot = find(id)) {
    webkit_web_view_set_zoom_level(slot->view, factor);
  }
}

std::optional<std::string> GtkBackend::current_url(WindowId id) {
  const Slot* slot = find(id);
  const char* uri = slot == nullptr ? nullptr : webkit_web_view_get_uri(slot->view);
  if (uri == nullptr) {
    return std::nullopt;
  }
  return std::string(uri);
}

void GtkBackend::release_freed_memory() {
  // glibc keeps memory freed below the top of its heaps; trimming returns its whole pages.
  malloc_trim(0);
}

}  // namespace mt::shell::gtk

namespace mt::shell {

Result<std::unique_ptr<Backend>> make_platform_backend(const AppSettings& settings) {
  g_log_set_writer_func(&gtk::discard_log, nullptr, nullptr);
  gtk::EngineLevers levers = gtk::shipped_levers();
#ifdef MT_BENCH_TRIALS
  if (const char* trial = g_getenv("MT_BENCH_TRIAL")) {
    auto parsed = gtk::parse_trial(trial);
    if (!parsed) {
      return Error{std::string("MT_BENCH_TRIAL cannot be read: ") + trial};
    }
    levers = *parsed;
  }
#endif
  gtk::choose_renderer(levers.cpu_painting);
  return std::unique_ptr<Backend>(new gtk::GtkBackend(
      settings.identity.identifier, std::string(settings.package.package_name), levers));
}

}  // namespace mt::shell
