#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/backend.h"
#include "shell/gtk/engine_levers.h"
#include "shell/instance_lock.h"

namespace mt::shell::gtk {

class WebSession;

// Where the program's built-in hicolor icon theme lies among its resources.
inline constexpr char kIconThemeResource[] = "/com/marvektolin/desktop/icons/hicolor";

// The GTK 4 + WebKitGTK 6.0 translation of the backend interface. Its members are defined one
// capability to a file, each named as its macOS counterpart: backend (the loop), window, load,
// bridge, media, dialogs, drops, menu, instance, engine, timers.
class GtkBackend final : public Backend {
 public:
  // `levers`: how the engine context every web view uses is made, once the toolkit has started.
  GtkBackend(const std::string& app_identifier, const std::string& icon_name,
             const EngineLevers& levers);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  // backend.cpp
  Result<int> run(Core& core) override;
  void exit_loop(int status) override;
  void set_zoom(WindowId id, double factor) override;
  std::optional<std::string> current_url(WindowId id) override;
  void release_freed_memory() override;
  // instance.cpp
  LockOutcome lock_web_data() override;
  Result<void> become_reachable() override;
  void activate_running_instance() override;
  std::optional<std::string> running_app_name() override;
  // menu.cpp
  void install_menu(const MenuBar& bar) override;
  // window.cpp
  Result<void> create_window(WindowId id, const WindowDefinition& definition,
                             const Url& page) override;
  void show_window(WindowId id, const WindowDefinition& definition) override;
  void close_window(WindowId id) override;
  Result<void> set_app_icon(const std::vector<std::uint8_t>& png) override;
  // engine.cpp
  Result<void> start_engine(const WindowDefinition& definition) override;
  void allow_development_certificate(const std::string& host) override;
  // load.cpp
  void reload(WindowId id) override;
  void show_host_page(WindowId id, const std::string& html, const std::string& stands_for) override;
  void run_script(WindowId id, const std::string& script) override;
  void load(WindowId id, const std::string& address) override;
  void show_progress_line(WindowId id, bool shown) override;
  // timers.cpp
  void schedule_timer(Timer timer, WindowId id,
                      std::optional<std::chrono::milliseconds> delay) override;

 private:
  // One window and its web view. The slot holds its own reference to the web view, because the
  // window frees its child before it reports that it is destroyed.
  struct Slot {
    Slot(GtkBackend* backend, WindowId id, GtkWindow* window, WebKitWebView* view);
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    GtkBackend* backend;
    WindowId id;
    GtkWindow* window;
    WebKitWebView* view;
    GtkCssProvider* background = nullptr;
    // The thin line along the top of the web view that follows a slow load.
    GtkProgressBar* progress_line = nullptr;
  };
  // A timer the core asked for, with what it reports when it fires.
  struct TimerEntry {
    GtkBackend* backend = nullptr;
    Timer timer = Timer::retry;
    WindowId id = 0;
    guint source = 0;
  };

  Slot* find(WindowId id) const;
  Slot* find(WebKitWebView* view) const;
  Slot* active() const;

  // backend.cpp
  Result<void> start_toolkit();
  void install_icon_theme();
  static gboolean on_quit_signal(gpointer self);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  // instance.cpp
  static void connect_to_bus_ahead();
  Result<void> register_on_bus(bool holds_web_data);
  static void hand_on_launch_token();
  static void on_activate(GtkApplication* app, gpointer self);
  // menu.cpp
  void perform(MenuAction action);
  void show_about(GtkWindow* parent) const;
  // window.cpp
  static void on_window_destroy(GtkWidget* window, gpointer slot);
  static gboolean on_close_request(GtkWindow* window, gpointer slot);
  static void on_after_paint(GdkFrameClock* clock, gpointer self);
  static void on_window_realize(GtkWidget* window, gpointer self);
  void give_window_icons(GtkWidget* window);
  // engine.cpp: the network session every web view shares, made once, and the web view itself.
  Result<void> open_session(bool ephemeral);
  WebKitWebView* make_web_view(const WindowDefinition& definition);
  static void on_download(WebKitNetworkSession* session, WebKitDownload* download, gpointer data);
  static gboolean on_download_destination(WebKitDownload* download, gchar* name, gpointer data);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);
  // load.cpp
  void watch_loads(Slot& slot);
  EngineAnswer report(const Slot& slot, const EngineEvent& event);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer slot);
  static void on_load_progress(WebKitWebView* view, GParamSpec* property, gpointer slot);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer slot);
  static gboolean on_tls_error(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                               GTlsCertificateFlags errors, gpointer slot);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer slot);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer slot);
  // bridge.cpp
  void register_schemes();
  void add_command_bridge(Slot& slot);
  static void on_command_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_app_file_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                gpointer slot);
  // media.cpp
  void watch_media(Slot& slot);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer slot);
  // dialogs.cpp
  void watch_dialogs(Slot& slot);
  static gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                      gpointer slot);
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);
  // timers.cpp
  static gboolean on_timer(gpointer entry);
  void cancel_timers(WindowId id);

  GtkApplication* app_;
  std::string icon_name_;
  // The main windows' icon images, decoded from the built-in theme when the first one is shown.
  GList* window_icons_ = nullptr;
  // The application's icon, decoded at launch.
  GdkTexture* app_icon_ = nullptr;
  EngineLevers levers_;
  WebKitWebContext* context_ = nullptr;
  Core* core_ = nullptr;
  AboutInfo about_;
  bool launched_ = false;
  std::optional<InstanceLock> web_data_lock_;
  bool schemes_registered_ = false;
  bool exit_requested_ = false;
  int exit_status_ = 0;
  std::unique_ptr<WebSession> session_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::map<std::pair<Timer, WindowId>, std::unique_ptr<TimerEntry>> timers_;
};

}  // namespace mt::shell::gtk
