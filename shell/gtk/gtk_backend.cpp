#include "shell/gtk/gtk_backend.h"

#include <glib-unix.h>
#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "host/bridge/bridge_names.h"
#include "host/engine_preferences.h"
#include "host/navigation/app_files.h"
#include "host/navigation/load_failure.h"
#include "host/navigation/navigation_policy.h"
#include "settings/host_look.h"
#include "shell/core.h"
#include "shell/gtk/drop_target.h"
#include "shell/gtk/engine_levers.h"
#include "shell/gtk/file_chooser.h"
#include "shell/gtk/gtk_menu.h"
#include "shell/gtk/permission_question.h"
#include "shell/gtk/scheme_request.h"
#include "shell/gtk/script_dialogs.h"
#include "shell/media_capture.h"
#include "shell/shell.h"
#include "shell/startup_timeline.h"
#include "shell/web_data_paths.h"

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

GdkRGBA to_rgba(const Colour& colour) {
  return {static_cast<float>(colour.red) / 255.0F, static_cast<float>(colour.green) / 255.0F,
          static_cast<float>(colour.blue) / 255.0F, static_cast<float>(colour.alpha) / 255.0F};
}

bool is_dark(const Colour& colour) {
  return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue < 128;
}

// Paints the window itself, not only the web view, so that no toolkit colour shows before the
// page does. Returns the style provider, which stays installed while the window lives.
GtkCssProvider* paint_window_background(GtkWindow* window, WindowId id, const Colour& colour) {
  const std::string css_class = "mt-window-" + std::to_string(id);
  const GdkRGBA rgba = to_rgba(colour);
  // Written by GDK, so the number format does not depend on the user's locale.
  gchar* colour_text = gdk_rgba_to_string(&rgba);
  const std::string window_rule = "window." + css_class;
  std::string css = window_rule + " { background-color: " + colour_text + "; }";
  g_free(colour_text);
  // The progress line: the host's accent colour on nothing.
  const std::string line = window_rule + " progressbar.mt-load-progress";
  const std::string height = std::to_string(kProgressLineHeight) + "px";
  css += " " + line + " > trough { min-height: " + height +
         "; background: none; border: none; box-shadow: none; }";
  css += " " + line + " > trough > progress { min-height: " + height +
         "; border: none; border-radius: 0; background: " + css_colour(kHostAccent) + "; }";
  // The menu bar is drawn on that background: on a dark one, the theme's dark text would vanish.
  // Only this window's bar changes; its menus, the dialogs and the page keep the user's theme.
  if (is_dark(colour)) {
    const std::string item = window_rule + " menubar > item";
    css += " " + item + " > label { color: #e6e9ef; }";
    css +=
        " " + item + ":hover, " + item + ":selected { background-color: rgba(255,255,255,0.14); }";
  }

  GtkCssProvider* provider = gtk_css_provider_new();
#if GTK_CHECK_VERSION(4, 12, 0)
  gtk_css_provider_load_from_string(provider, css.c_str());
#else
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
#endif
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_add_css_class(GTK_WIDGET(window), css_class.c_str());
  return provider;
}

WebKitSettings* engine_settings(const EnginePreferences& preferences, const BuildGroup& build) {
  WebKitSettings* settings = webkit_settings_new();
  // Both are off by default in this engine; without them camera and microphone fail silently.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_mock_capture_devices(settings, build.mock_capture_devices);
  webkit_settings_set_zoom_text_only(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, preferences.developer_tools);
  webkit_settings_set_enable_javascript(settings, preferences.scripts);
  webkit_settings_set_media_playback_requires_user_gesture(settings,
                                                           preferences.media_needs_user_action);
  webkit_settings_set_enable_fullscreen(settings, preferences.element_full_screen);
  webkit_settings_set_enable_tabs_to_links(settings, preferences.tab_focuses_links);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings,
                                                              preferences.back_forward_swipes);
  // This engine has neither a picture-in-picture setting nor magnification by pinching.
  if (preferences.user_agent) {
    webkit_settings_set_user_agent(settings, preferences.user_agent->c_str());
  }
  // The engine stays composited (its default): in the non-composited mode, which would save
  // ~110 MB more, a page's requestVideoFrameCallback never runs.
  return settings;
}

// The bridge script in every top-level document before its own scripts, never in frames, and the
// native message channel beside it.
void add_command_bridge(WebKitUserContentManager* content, const std::string& script) {
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  webkit_user_content_manager_register_script_message_handler(
      content, std::string(bridge_names::kMessageHandler).c_str(), nullptr);
}

// Cairo, not GL: on software GL the host held 90-115 MB less (PSS ~100-110 against ~195-220 MB)
// at the same video, animation and camera frame rates. GTK 4.8 has no call, only its variable.
// The engine's Skia paints the page's tiles on the CPU instead of through GL: its web process,
// which inherits the variable, held ~35 MB less (214 against 248 MB) with the same frame figures,
// and painted first no later (GL: 1.07x the first paint over eight alternating rounds). The engine
// has no call for it either.
void choose_renderer(bool cpu_painting) {
  g_setenv("GSK_RENDERER", "cairo", TRUE);
  if (cpu_painting) {
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
  } else {
    g_unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  }
}

}  // namespace

GtkBackend::GtkBackend(const std::string& app_identifier, const std::string& icon_name,
                       WebKitWebContext* context)
    // Unique on the session bus: a second launch hands its activation to the running process
    // and ends with status 0. Without a session bus the toolkit runs every launch on its own,
    // and the lock on the web data keeps a second one out.
    : app_(gtk_application_new(app_identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS)),
      context_(context) {
  g_signal_connect(app_, "activate", G_CALLBACK(&GtkBackend::on_activate), this);
  // GTK 4 takes window icons only by name from an icon theme: the artwork is built into the
  // program as a hicolor theme under the package's name, which installed packages use too. The
  // theme must know it before any window exists: a theme changed later still answers the
  // window's icon lookup from what it knew before, and the window keeps the toolkit's stand-in.
  mt_icons_register_resource();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                   "/com/marvektolin/desktop/icons/hicolor");
  // Named before the window is shown, which makes its icon list then: otherwise the taskbar
  // shows the toolkit's stand-in until the launch sets the icon.
  gtk_window_set_default_icon_name(icon_name.c_str());
}

GtkBackend::~GtkBackend() {
  if (memory_release_timer_ != 0) {
    g_source_remove(memory_release_timer_);
  }
  slots_.clear();
  g_object_unref(app_);
  g_object_unref(context_);
}

GtkBackend::Slot::Slot(GtkBackend* backend, WindowId id, GtkWindow* window, WebKitWebView* view)
    : backend(backend), id(id), window(window), view(WEBKIT_WEB_VIEW(g_object_ref(view))) {}

GtkBackend::Slot::~Slot() {
  if (progress_timer != 0) {
    g_source_remove(progress_timer);
  }
  if (retry_timer != 0) {
    g_source_remove(retry_timer);
  }
  g_signal_handlers_disconnect_by_data(window, this);
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
  release_drops(view);
  if (background != nullptr) {
    gtk_style_context_remove_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                                  GTK_STYLE_PROVIDER(background));
    g_object_unref(background);
  }
  g_object_unref(view);
}

int GtkBackend::run(Core& core) {
  core_ = &core;
  core.prepare();
  g_set_application_name(core.settings().package.name.c_str());
  // A log-out, a plain kill or Ctrl-C in a terminal ends the application like Quit.
  const guint term = g_unix_signal_add(SIGTERM, &GtkBackend::on_quit_signal, this);
  const guint interrupt = g_unix_signal_add(SIGINT, &GtkBackend::on_quit_signal, this);
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  network_available_ = g_network_monitor_get_network_available(monitor) != FALSE;
  g_signal_connect(monitor, "network-changed", G_CALLBACK(&GtkBackend::on_network_changed), this);
  // The program takes no command-line arguments.
  const int status = g_application_run(G_APPLICATION(app_), 0, nullptr);
  g_signal_handlers_disconnect_by_data(monitor, this);
  g_source_remove(term);
  g_source_remove(interrupt);
  // A loop that ended without the shell asking reports its own status.
  return exit_requested_ ? exit_status_ : status;
}

gboolean GtkBackend::on_quit_signal(gpointer self) {
  static_cast<GtkBackend*>(self)->core_->quit();
  return G_SOURCE_CONTINUE;
}

std::optional<std::string> GtkBackend::running_app_name() {
  const char* name = g_get_application_name();
  return name == nullptr ? std::nullopt : std::optional<std::string>(name);
}

void GtkBackend::install_menu(const MenuBar& bar) {
  about_ = bar.about;
  install_menu_bar(app_, bar, [this](MenuAction action) { perform(action); });
}

void GtkBackend::close_window(WindowId id) {
  if (Slot* slot = find(id)) {
    gtk_window_destroy(slot->window);
  }
}

void GtkBackend::exit_loop(int status) {
  exit_requested_ = true;
  exit_status_ = status;
  g_application_quit(G_APPLICATION(app_));
}

GtkBackend::Slot* GtkBackend::active() const {
  GtkWindow* window = gtk_application_get_active_window(app_);
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [window](const auto& slot) { return slot->window == window; });
  return it == slots_.end() ? nullptr : it->get();
}

// The standard actions, on the window the user works in. Hide minimises: a Linux desktop hides
// windows, not applications.
void GtkBackend::perform(MenuAction action) {
  Slot* slot = active();
  // The keyboard goes back to the page, where the menu took it from.
  const auto edit = [slot](const char* command) {
    if (slot != nullptr) {
      webkit_web_view_execute_editing_command(slot->view, command);
      gtk_widget_grab_focus(GTK_WIDGET(slot->view));
    }
  };
  switch (action) {
    case MenuAction::about:
      show_about(slot == nullptr ? nullptr : slot->window);
      return;
    case MenuAction::quit:
      core_->quit();
      return;
    case MenuAction::undo:
      return edit(WEBKIT_EDITING_COMMAND_UNDO);
    case MenuAction::redo:
      return edit(WEBKIT_EDITING_COMMAND_REDO);
    case MenuAction::cut:
      return edit(WEBKIT_EDITING_COMMAND_CUT);
    case MenuAction::copy:
      return edit(WEBKIT_EDITING_COMMAND_COPY);
    case MenuAction::paste:
      return edit(WEBKIT_EDITING_COMMAND_PASTE);
    case MenuAction::select_all:
      return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
    default:
      break;
  }
  if (slot == nullptr) {
    return;
  }
  switch (action) {
    case MenuAction::close_window:
      core_->close_requested(slot->id);
      break;
    case MenuAction::hide:
    case MenuAction::minimize:
      gtk_window_minimize(slot->window);
      break;
    case MenuAction::zoom:
      if (gtk_window_is_maximized(slot->window)) {
        gtk_window_unmaximize(slot->window);
      } else {
        gtk_window_maximize(slot->window);
      }
      break;
    case MenuAction::toggle_full_screen:
      if (gtk_window_is_fullscreen(slot->window)) {
        gtk_window_unfullscreen(slot->window);
      } else {
        gtk_window_fullscreen(slot->window);
      }
      break;
    default:
      break;
  }
}

void GtkBackend::show_about(GtkWindow* parent) const {
  gtk_show_about_dialog(parent, "program-name", about_.name.c_str(), "version",
                        about_.version.c_str(), "title", ("About " + about_.name).c_str(), nullptr);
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

LockOutcome GtkBackend::lock_web_data() {
  const WebDataPaths paths =
      web_data_paths(g_get_user_data_dir(), core_->settings().identity.identifier);
  web_data_lock_ = InstanceLock::acquire(instance_lock_file(paths.data));
  return web_data_lock_->outcome();
}

// The session bus has already offered this launch to a running process; one that holds the lock
// without being reachable there (no bus, another session) cannot be asked to come forward.
void GtkBackend::activate_running_instance() {}

Result<void> GtkBackend::open_session(bool ephemeral) {
  if (session_) {
    return {};
  }
  auto session = WebSession::create(core_->settings(), ephemeral);
  if (!session) {
    return session.error();
  }
  session_ = std::move(session).value();
  g_signal_connect(session_->get(), "download-started", G_CALLBACK(&GtkBackend::on_download),
                   nullptr);
  return {};
}

// The network session starts the engine's network process; the application's host is resolved
// there while the toolkit and the window are still being set up.
Result<void> GtkBackend::start_engine(const WindowDefinition& definition) {
  if (auto opened = open_session(definition.private_browsing); !opened) {
    return opened;
  }
  register_schemes();
  webkit_network_session_prefetch_dns(session_->get(),
                                      core_->settings().build.base_page_address.host().c_str());
  return {};
}

// The web view and its load come first: the engine starts its web process for the load, which
// takes it far longer than everything the window needs besides.
Result<void> GtkBackend::create_window(WindowId id, const WindowDefinition& definition,
                                       const Url& page) {
  if (auto opened = open_session(definition.private_browsing); !opened) {
    return opened;
  }
  register_schemes();
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app_));
  mark_startup(StartupMark::window_created);
  WebKitSettings* settings =
      engine_settings(engine_preferences(definition), core_->settings().build);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                            "network-session", session_->get(), "settings",
                                            settings, "user-content-manager", content, nullptr));
  g_object_unref(settings);
  g_object_unref(content);

  auto& slot = slots_.emplace_back(std::make_unique<Slot>(this, id, window, view));
  add_command_bridge(content, core_->page_script());
  g_signal_connect(content, "script-message-received::ipc",
                   G_CALLBACK(&GtkBackend::on_script_message), slot.get());
  if (definition.background_colour) {
    const GdkRGBA rgba = to_rgba(*definition.background_colour);
    webkit_web_view_set_background_color(view, &rgba);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(&GtkBackend::on_load_changed), slot.get());
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&GtkBackend::on_tls_error),
                   slot.get());
  g_signal_connect(view, "load-failed", G_CALLBACK(&GtkBackend::on_load_failed), slot.get());
  g_signal_connect(view, "notify::estimated-load-progress",
                   G_CALLBACK(&GtkBackend::on_load_progress), slot.get());
  g_signal_connect(view, "permission-request", G_CALLBACK(&GtkBackend::on_permission_request),
                   slot.get());
  g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkBackend::on_decide_policy), slot.get());
  g_signal_connect(view, "create", G_CALLBACK(&GtkBackend::on_create), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(&GtkBackend::on_print), nullptr);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(&GtkBackend::on_run_file_chooser),
                   slot.get());
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(&GtkBackend::on_web_process_terminated), slot.get());
  watch_script_dialogs(view, window, core_->settings().package.name,
                       Origin::of(core_->settings().build.base_page_address));
  webkit_web_view_load_uri(view, page.text().c_str());
  mark_startup(StartupMark::load_requested);

  take_over_drops(view, [slot = slot.get()](DragNotice notice) {
    return slot->backend->core_->drag(slot->id, std::move(notice));
  });
  // GTK 4 has no switch for the minimise and zoom buttons alone, and the stacking, desktop,
  // capture and taskbar settings have no portable X11/Wayland form; this application keeps them
  // all at their defaults.
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(definition.width),
                              static_cast<int>(definition.height));
  gtk_window_set_resizable(window, definition.resizable);
  gtk_window_set_deletable(window, definition.close_button_enabled);
  gtk_window_set_decorated(window, definition.decorations);
  // The sizes are the window's content area, below the title bar, menu bar included.
  gtk_widget_set_size_request(GTK_WIDGET(window),
                              static_cast<int>(definition.min_width.value_or(-1)),
                              static_cast<int>(definition.min_height.value_or(-1)));
  g_signal_connect(window, "realize", G_CALLBACK(&GtkBackend::on_window_realize), this);
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkBackend::on_window_destroy), slot.get());
  g_signal_connect(window, "close-request", G_CALLBACK(&GtkBackend::on_close_request), slot.get());
  return {};
}

void GtkBackend::show_window(WindowId id, const WindowDefinition& definition) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  GtkWindow* window = slot->window;
  // Read when the window is realised, so the menu bar installed after the window was made shows.
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window),
                                          gtk_application_get_menubar(app_) != nullptr);
  if (definition.background_colour) {
    // The toolkit's settings stay the user's: the engine reads them for the page's light or dark
    // appearance, so only this window's own styling adapts to its background.
    slot->background = paint_window_background(window, id, *definition.background_colour);
  }
  // The web view under an overlay that holds the progress line along its top edge.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(slot->view));
  slot->progress_line = GTK_PROGRESS_BAR(gtk_progress_bar_new());
  gtk_widget_add_css_class(GTK_WIDGET(slot->progress_line), "mt-load-progress");
  gtk_widget_set_valign(GTK_WIDGET(slot->progress_line), GTK_ALIGN_START);
  gtk_widget_set_can_target(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_widget_set_can_focus(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_widget_set_visible(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), GTK_WIDGET(slot->progress_line));
  gtk_window_set_child(window, overlay);

  if (definition.maximised) {
    gtk_window_maximize(window);
  }
  if (definition.full_screen) {
    gtk_window_fullscreen(window);
  }
  if (definition.visible) {
    gtk_window_present(window);
  }
}

void GtkBackend::register_schemes() {
  if (schemes_registered_) {
    return;
  }
  schemes_registered_ = true;
  WebKitWebContext* context = context_;
  webkit_web_context_register_uri_scheme(context, std::string(bridge_names::kAppFileScheme).c_str(),
                                         &GtkBackend::on_app_file_request, this, nullptr);
  const std::string scheme(bridge_names::kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &GtkBackend::on_command_request,
                                         this, nullptr);
  // Without this, a page's fetch on the scheme fails before it reaches the handler. The engine
  // sends no preflight for it, so the host decides everything from the request itself.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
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

void GtkBackend::set_zoom(WindowId id, double factor) {
  if (Slot* slot = find(id)) {
    webkit_web_view_set_zoom_level(slot->view, factor);
  }
}

void GtkBackend::reload(WindowId id) {
  if (Slot* slot = find(id)) {
    start_own_load(slot);
    webkit_web_view_reload(slot->view);
  }
}

void GtkBackend::start_own_load(Slot* slot) {
  slot->superseding = slot->provisional;
}

Result<void> GtkBackend::set_app_icon(const std::vector<std::uint8_t>& png) {
  GBytes* bytes = g_bytes_new(png.data(), png.size());
  GError* error = nullptr;
  GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error);
  g_bytes_unref(bytes);
  if (texture == nullptr) {
    Error failure{error == nullptr ? "the icon cannot be decoded" : error->message};
    g_clear_error(&error);
    return failure;
  }
  g_object_unref(texture);
  // Naming the icon a window already shows has the toolkit load every size of it again, on the
  // main thread while the first page is on its way: the windows made after the default was named
  // show it already.
  const std::string name(core_->settings().package.package_name);
  if (g_strcmp0(gtk_window_get_default_icon_name(), name.c_str()) != 0) {
    gtk_window_set_default_icon_name(name.c_str());
  }
  for (const auto& slot : slots_) {
    const char* own = gtk_window_get_icon_name(slot->window);
    if (own != nullptr && name != own) {
      gtk_window_set_icon_name(slot->window, name.c_str());
    }
  }
  return {};
}

// The page stands in for the address in the history, as the engine's error pages do: going back
// or forward to it, or reloading it, requests that address. Its own document is about:blank.
void GtkBackend::show_host_page(WindowId id, const std::string& html,
                                const std::string& stands_for) {
  if (Slot* slot = find(id)) {
    start_own_load(slot);
    slot->host_page_pending = true;
    webkit_web_view_load_alternate_html(slot->view, html.c_str(), stands_for.c_str(), nullptr);
  }
}

void GtkBackend::run_script(WindowId id, const std::string& script) {
  if (Slot* slot = find(id)) {
    webkit_web_view_evaluate_javascript(slot->view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

void GtkBackend::load(WindowId id, const std::string& address) {
  if (Slot* slot = find(id)) {
    start_own_load(slot);
    webkit_web_view_load_uri(slot->view, address.c_str());
  }
}

void GtkBackend::schedule_retry(WindowId id, std::optional<std::chrono::milliseconds> delay) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (slot->retry_timer != 0) {
    g_source_remove(slot->retry_timer);
    slot->retry_timer = 0;
  }
  if (delay) {
    slot->retry_timer =
        g_timeout_add(static_cast<guint>(delay->count()), &GtkBackend::on_retry_due, slot);
  }
}

gboolean GtkBackend::on_retry_due(gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->retry_timer = 0;
  slot->backend->core_->retry_due(slot->id, LoadRetry::Clock::now());
  return G_SOURCE_REMOVE;
}

void GtkBackend::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean available,
                                    gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  const bool was_available = backend->network_available_;
  backend->network_available_ = available != FALSE;
  if (backend->network_available_ && !was_available) {
    backend->core_->network_back(LoadRetry::Clock::now());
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

void GtkBackend::schedule_memory_release(std::chrono::milliseconds delay) {
  if (memory_release_timer_ != 0) {
    g_source_remove(memory_release_timer_);
  }
  memory_release_timer_ =
      g_timeout_add(static_cast<guint>(delay.count()), &GtkBackend::on_memory_release_due, this);
}

gboolean GtkBackend::on_memory_release_due(gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  backend->memory_release_timer_ = 0;
  backend->core_->memory_release_due(MemoryRelease::Clock::now());
  return G_SOURCE_REMOVE;
}

void GtkBackend::release_freed_memory() {
  // glibc keeps memory freed below the top of its heaps; trimming returns its whole pages.
  malloc_trim(0);
}

void GtkBackend::on_window_realize(GtkWidget* window, gpointer self) {
  g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint",
                   G_CALLBACK(&GtkBackend::on_after_paint), self);
}

void GtkBackend::on_after_paint(GdkFrameClock* /*clock*/, gpointer self) {
  static_cast<GtkBackend*>(self)->core_->painted(MemoryRelease::Clock::now());
}

void GtkBackend::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->provisional = event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED;
  if (event == WEBKIT_LOAD_STARTED) {
    slot->backend->core_->main_load_started(slot->id, LoadProgress::Clock::now());
  } else if (event != WEBKIT_LOAD_REDIRECTED) {
    slot->backend->core_->main_load_ended(slot->id);
  }
  if (event == WEBKIT_LOAD_COMMITTED) {
    slot->tls_retried_uri.clear();
    // The host's page is the one document whose own address, about:blank, is not the one the
    // engine reports.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(slot->view);
    const char* document = resource == nullptr ? nullptr : webkit_web_resource_get_uri(resource);
    const bool host_page =
        std::exchange(slot->host_page_pending, false) && g_strcmp0(document, "about:blank") == 0;
    const char* uri = host_page ? document : webkit_web_view_get_uri(slot->view);
    slot->committed_uri = uri == nullptr ? "" : uri;
    slot->backend->core_->page_load(slot->id, PageLoadEvent::started, host_page);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    slot->backend->core_->page_load(slot->id, PageLoadEvent::finished);
  }
}

void GtkBackend::schedule_progress(WindowId id, std::optional<std::chrono::milliseconds> delay) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (slot->progress_timer != 0) {
    g_source_remove(slot->progress_timer);
    slot->progress_timer = 0;
  }
  if (delay) {
    slot->progress_timer =
        g_timeout_add(static_cast<guint>(delay->count()), &GtkBackend::on_progress_due, slot);
  }
}

gboolean GtkBackend::on_progress_due(gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->progress_timer = 0;
  slot->backend->core_->progress_due(slot->id, LoadProgress::Clock::now());
  return G_SOURCE_REMOVE;
}

void GtkBackend::show_progress_line(WindowId id, bool shown) {
  Slot* slot = find(id);
  // The line is made with the rest of the window, after the first load was asked for.
  if (slot == nullptr || slot->progress_line == nullptr) {
    return;
  }
  if (shown) {
    gtk_progress_bar_set_fraction(slot->progress_line,
                                  webkit_web_view_get_estimated_load_progress(slot->view));
  }
  gtk_widget_set_visible(GTK_WIDGET(slot->progress_line), shown ? TRUE : FALSE);
}

void GtkBackend::on_load_progress(WebKitWebView* view, GParamSpec* /*property*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  // The line comes with the rest of the window, after the first load was asked for.
  if (slot->progress_line != nullptr && gtk_widget_get_visible(GTK_WIDGET(slot->progress_line))) {
    gtk_progress_bar_set_fraction(slot->progress_line,
                                  webkit_web_view_get_estimated_load_progress(view));
  }
}

gboolean GtkBackend::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent event, const char* uri,
                                    GError* error, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->backend->core_->main_load_ended(slot->id);
  slot->provisional = false;
  // Nothing of this load was shown: the host hears of every such end, with a reason where the
  // network gave one, unless it is the cancellation of a load the host itself replaced.
  const bool shown = event != WEBKIT_LOAD_STARTED || uri == nullptr;
  const bool replaced =
      std::exchange(slot->superseding, false) &&
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  const FailedLoadOutcome outcome = failure_outcome_glib(
      {g_quark_to_string(error->domain), error->code}, slot->backend->network_available_);
  Core& core = *slot->backend->core_;
  if (!shown && outcome.action == FailedLoadOutcome::Action::host_page) {
    core.load_failed(slot->id, {uri, slot->methods.method_of(uri), outcome.reason, error->message},
                     LoadRetry::Clock::now());
    return TRUE;
  }
  if (!shown && !replaced) {
    core.load_stopped(slot->id, LoadRetry::Clock::now());
  }
  // A page that was already showing stays as the engine leaves it.
  return outcome.action == FailedLoadOutcome::Action::keep_page ? TRUE : FALSE;
}

gboolean GtkBackend::on_tls_error(WebKitWebView* view, const char* uri,
                                  GTlsCertificate* certificate, GTlsCertificateFlags /*errors*/,
                                  gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  const auto url = Url::parse_absolute(uri);
  // One retry per address, so that a certificate the engine keeps refusing cannot loop.
  if (!url || slot->tls_retried_uri == uri ||
      !slot->backend->session_->retrust(certificate, url.value().host())) {
    return FALSE;
  }
  slot->tls_retried_uri = uri;
  webkit_web_view_load_uri(view, uri);
  return TRUE;
}

gboolean GtkBackend::on_permission_request(WebKitWebView* /*view*/,
                                           WebKitPermissionRequest* request, gpointer data) {
  // Only media capture is the host's to decide; the engine answers every other kind itself.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    return FALSE;
  }
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const CaptureType type =
      capture_type(webkit_user_media_permission_is_for_audio_device(media) != FALSE,
                   webkit_user_media_permission_is_for_video_device(media) != FALSE,
                   webkit_user_media_permission_is_for_display_device(media) != FALSE);
  // The engine does not say which frame asked. The top-level document's origin stands for the
  // request: a frame of another origin only gets here when that document delegated the device
  // to it with an `allow` attribute.
  auto* slot = static_cast<Slot*>(data);
  const auto page = Url::parse_absolute(slot->committed_uri);
  const Origin origin = page ? Origin::of(page.value()) : Origin{};
  switch (slot->backend->core_->media_capture_request(slot->id, type, origin)) {
    case PermissionDecision::grant:
      webkit_permission_request_allow(request);
      break;
    case PermissionDecision::deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionDecision::prompt:
      // This engine has no question of its own (it denies what nobody answers), so the host asks.
      g_object_ref(request);
      ask_permission(slot->window, capture_question(origin, type), [request](bool allowed) {
        if (allowed) {
          webkit_permission_request_allow(request);
        } else {
          webkit_permission_request_deny(request);
        }
        g_object_unref(request);
      });
      break;
  }
  return TRUE;
}

void GtkBackend::on_app_file_request(WebKitURISchemeRequest* request, gpointer self) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  finish_scheme_request(request,
                        serve_app_file(static_cast<GtkBackend*>(self)->core_->settings().assets,
                                       path == nullptr ? "" : path));
}

gboolean GtkBackend::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Kept for a failure of this navigation, which names its address but not its method.
      WebKitURIRequest* request = webkit_navigation_action_get_request(
          webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      const char* address = webkit_uri_request_get_uri(request);
      const char* method = webkit_uri_request_get_http_method(request);
      static_cast<Slot*>(data)->methods.asked(address == nullptr ? "" : address,
                                              method == nullptr ? "" : method);
      // A download link cannot be told from an ordinary one here; downloads are stopped where
      // they surface instead, as the network session starts them.
      if (decide_navigation(false) == NavigationDecision::allow) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      if (!create_web_view_for_new_window()) {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (decide_response() == ResponseDecision::allow) {
        webkit_policy_decision_use(decision);
      }
      return TRUE;
  }
  return FALSE;
}

// No web view for a new window: a script's window.open gets null, and nothing opens.
GtkWidget* GtkBackend::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                                 gpointer /*data*/) {
  return nullptr;
}

gboolean GtkBackend::on_print(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                              gpointer /*data*/) {
  return show_print_dialog() ? FALSE : TRUE;
}

void GtkBackend::on_download(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                             gpointer /*data*/) {
  // Cancelled before it has a file: nothing is written, not even a partial file.
  if (!keep_download()) {
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(&GtkBackend::on_download_destination), nullptr);
  }
}

gboolean GtkBackend::on_download_destination(WebKitDownload* download, gchar* /*name*/,
                                             gpointer /*data*/) {
  webkit_download_cancel(download);
  return TRUE;
}

gboolean GtkBackend::on_run_file_chooser(WebKitWebView* /*view*/, WebKitFileChooserRequest* request,
                                         gpointer data) {
  choose_files(static_cast<Slot*>(data)->window, request);
  return TRUE;
}

void GtkBackend::on_web_process_terminated(WebKitWebView* /*view*/,
                                           WebKitWebProcessTerminationReason /*reason*/,
                                           gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->backend->core_->web_process_terminated(slot->id, CrashRecovery::Clock::now());
}

void GtkBackend::on_command_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  const Slot* slot = backend->find(webkit_uri_scheme_request_get_web_view(request));
  const auto answer = backend->core_->scheme_request(
      slot == nullptr ? std::nullopt : std::optional<WindowId>(slot->id),
      read_scheme_request(request));
  if (answer) {
    finish_scheme_request(request, *answer);
  } else {
    // No answer reaches the page, but the request must still end: the engine keeps every
    // unfinished request, about 14 KB each, for as long as its document lives, so a page could
    // otherwise grow the host's memory without bound.
    fail_scheme_request(request);
  }
}

void GtkBackend::on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                   gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  gchar* text = jsc_value_to_string(message);
  // WebKitGTK does not say which frame sent the message, so every message, a frame's too, goes
  // with the top document's committed address; the bridge reads it only once the key matches.
  const auto script = slot->backend->core_->script_message(slot->id, text == nullptr ? "" : text,
                                                           slot->committed_uri);
  g_free(text);
  if (script) {
    webkit_web_view_evaluate_javascript(slot->view, script->c_str(),
                                        static_cast<gssize>(script->size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

gboolean GtkBackend::on_close_request(GtkWindow* /*window*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->backend->core_->close_requested(slot->id);
  return TRUE;  // the shell has decided; the toolkit does nothing more
}

void GtkBackend::on_window_destroy(GtkWidget* /*window*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  GtkBackend* backend = slot->backend;
  const WindowId id = slot->id;
  std::erase_if(backend->slots_, [slot](const auto& owned) { return owned.get() == slot; });
  backend->core_->window_destroyed(id);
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
  if (!gtk_init_check()) {
    return Error{"cannot open a display"};
  }
  mark_startup(StartupMark::toolkit_ready);
  return std::unique_ptr<Backend>(new gtk::GtkBackend(settings.identity.identifier,
                                                      std::string(settings.package.package_name),
                                                      gtk::apply_levers(levers)));
}

}  // namespace mt::shell
