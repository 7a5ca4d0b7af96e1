#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/navigation/load_progress.h"
#include "host/navigation/navigation_methods.h"
#include "shell/backend.h"
#include "shell/gtk/web_session.h"
#include "shell/instance_lock.h"

namespace mt::shell::gtk {

// The GTK 4 + WebKitGTK 6.0 translation of the backend interface.
class GtkBackend final : public Backend {
 public:
  // Takes `context`, the engine context every web view uses.
  GtkBackend(const std::string& app_identifier, const std::string& icon_name,
             WebKitWebContext* context);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  int run(Core& core) override;
  LockOutcome lock_web_data() override;
  void activate_running_instance() override;
  std::optional<std::string> running_app_name() override;
  void install_menu(const MenuBar& bar) override;
  void close_window(WindowId id) override;
  void exit_loop(int status) override;
  Result<void> start_engine(const WindowDefinition& definition) override;
  Result<void> create_window(WindowId id, const WindowDefinition& definition,
                             const Url& page) override;
  void show_window(WindowId id, const WindowDefinition& definition) override;
  void set_zoom(WindowId id, double factor) override;
  void reload(WindowId id) override;
  void show_host_page(WindowId id, const std::string& html, const std::string& stands_for) override;
  void run_script(WindowId id, const std::string& script) override;
  void load(WindowId id, const std::string& address) override;
  void schedule_retry(WindowId id, std::optional<std::chrono::milliseconds> delay) override;
  void schedule_progress(WindowId id, std::optional<std::chrono::milliseconds> delay) override;
  void show_progress_line(WindowId id, bool shown) override;
  Result<void> set_app_icon(const std::vector<std::uint8_t>& png) override;
  std::optional<std::string> current_url(WindowId id) override;
  void schedule_memory_release(std::chrono::milliseconds delay) override;
  void release_freed_memory() override;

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
    guint progress_timer = 0;
    guint retry_timer = 0;
    std::string tls_retried_uri;
    // The address of the document on screen, as of its last commit; the engine's own current
    // address already names a navigation that has not committed yet.
    std::string committed_uri;
    // Whether a load of the main frame has started and not yet committed or ended.
    bool provisional = false;
    // Set when the host starts a load over one still provisional: the engine then reports the
    // older one cancelled, and that cancellation is no end of the new one.
    bool superseding = false;
    // Set while the host's own page is on its way: the engine's current address names the
    // address that page stands for.
    bool host_page_pending = false;
    NavigationMethods methods;
  };

  Slot* find(WindowId id) const;
  // Makes the network session every web view shares, once.
  Result<void> open_session(bool ephemeral);
  // Whatever the host loads replaces a load still provisional.
  static void start_own_load(Slot* slot);
  Slot* find(WebKitWebView* view) const;
  void register_schemes();
  Slot* active() const;
  void perform(MenuAction action);
  void show_about(GtkWindow* parent) const;
  static void on_activate(GtkApplication* app, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer slot);
  static void on_load_progress(WebKitWebView* view, GParamSpec* property, gpointer slot);
  static gboolean on_progress_due(gpointer slot);
  static gboolean on_retry_due(gpointer slot);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer data);
  static gboolean on_tls_error(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                               GTlsCertificateFlags errors, gpointer slot);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer slot);
  static void on_command_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_app_file_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data);
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer data);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);
  static void on_download(WebKitNetworkSession* session, WebKitDownload* download, gpointer data);
  static gboolean on_download_destination(WebKitDownload* download, gchar* name, gpointer data);
  static gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                                      gpointer slot);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer slot);
  static void on_script_message(WebKitUserContentManager* manager, JSCValue* message,
                                gpointer slot);
  static void on_window_destroy(GtkWidget* window, gpointer slot);
  static gboolean on_close_request(GtkWindow* window, gpointer slot);
  static gboolean on_quit_signal(gpointer self);
  static gboolean on_memory_release_due(gpointer self);
  static void on_after_paint(GdkFrameClock* clock, gpointer self);
  static void on_window_realize(GtkWidget* window, gpointer self);

  GtkApplication* app_;
  WebKitWebContext* context_;
  Core* core_ = nullptr;
  AboutInfo about_;
  bool launched_ = false;
  bool network_available_ = true;
  guint memory_release_timer_ = 0;
  std::optional<InstanceLock> web_data_lock_;
  bool schemes_registered_ = false;
  bool exit_requested_ = false;
  int exit_status_ = 0;
  std::unique_ptr<WebSession> session_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace mt::shell::gtk
