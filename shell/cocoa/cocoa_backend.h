#pragma once

#import <AppKit/AppKit.h>
#import <Network/Network.h>
#import <WebKit/WebKit.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/navigation/drag_notice.h"
#include "host/navigation/load_progress.h"
#include "host/navigation/navigation_methods.h"
#include "shell/backend.h"

@class MTAboutTarget;
@class MTAppDelegate;
@class MTAppFileSchemeHandler;
@class MTCommandSchemeHandler;
@class MTProgressLine;
@class MTScriptMessageHandler;
@class MTWebView;
@class MTWebViewDelegate;
@class MTWindowDelegate;

namespace mt::shell::cocoa {

// The AppKit + WKWebView translation of the backend interface. Everything runs on the main
// thread, as AppKit and WebKit require.
class CocoaBackend final : public Backend {
 public:
  explicit CocoaBackend(const AppSettings& settings);
  ~CocoaBackend() override;
  CocoaBackend(const CocoaBackend&) = delete;
  CocoaBackend& operator=(const CocoaBackend&) = delete;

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
  // Decodes the record's whole icon container rather than `png` when it has one: the Dock draws
  // far larger than the image every platform gets.
  Result<void> set_app_icon(const std::vector<std::uint8_t>& png) override;
  std::optional<std::string> current_url(WindowId id) override;
  void schedule_memory_release(std::chrono::milliseconds delay) override;
  // The web view draws in the engine's own processes and reports no frames here, so the release
  // comes at the first check after a load.
  void release_freed_memory() override;

  Core& core() { return *core_; }

  // The window whose web view is `view`, if it is still open.
  std::optional<WindowId> window_of(WKWebView* view) const;
  // The address of the document on screen in window `id`, as of its last commit.
  std::string committed_url(WindowId id) const;
  void page_committed(WindowId id, WKNavigation* navigation);
  // The engine asks whether `action` may go ahead in window `id`.
  void navigation_decided(WindowId id, WKNavigationAction* action);
  // A navigation of the main frame of window `id` started; its address is not on screen yet.
  void navigation_started(WindowId id, WKNavigation* navigation);
  // That navigation committed, finished, failed or stopped: the progress line goes.
  void navigation_ended(WindowId id);
  // The engine's estimate of the main frame's load progress changed.
  void progress_changed(WindowId id);
  // A navigation of the main frame failed before it committed, with `error`.
  void provisional_navigation_failed(WindowId id, WKNavigation* navigation, NSError* error);
  // The window `id` has closed: its web view goes, and the shell hears of it.
  void window_closed(WindowId id);
  // Whether a server that presents `trust` for `host` is the web application's own local server,
  // trusted through the development certificate.
  bool trusts_server(NSString* host, SecTrustRef trust) const;

 private:
  struct Slot {
    WindowId id;
    NSWindow* window;
    MTWebView* view;
    MTWindowDelegate* window_delegate;
    MTWebViewDelegate* view_delegate;
    MTScriptMessageHandler* messages;
    MTProgressLine* progress_line;
    std::string committed_url;
    // The address of the navigation under way, as the web view reported it when it started.
    std::string provisional_url;
    // The navigation of the main frame started last: the failure of an older one, replaced by
    // it, is no end of the load under way.
    WKNavigation* latest_navigation = nil;
    // The load of the host's own page, where the engine names it; on macOS 11 the flag stands
    // for it until the next commit.
    WKNavigation* host_navigation = nil;
    bool host_page_pending = false;
    NavigationMethods methods;
    NSTimer* progress_timer = nil;
    NSTimer* retry_timer = nil;
  };

  Slot* find(WindowId id);
  const Slot* find(WindowId id) const;
  WKWebViewConfiguration* web_view_configuration(const WindowDefinition& definition,
                                                 MTScriptMessageHandler* messages) const;
  // Ends a slot's timers and observation, once its window has gone or the backend goes.
  static void stop_slot(Slot& slot);
  void start_network_monitor();
  void stop_network_monitor();
  void network_changed(bool available);

  Core* core_ = nullptr;
  int exit_status_ = 0;
  NSTimer* memory_release_timer_ = nil;
  // Held here: the application and the menu item keep only weak references to them.
  MTAppDelegate* app_delegate_ = nil;
  MTAboutTarget* about_target_ = nil;
  MTCommandSchemeHandler* commands_ = nil;
  MTAppFileSchemeHandler* app_files_ = nil;
  WKWebsiteDataStore* data_store_ = nil;
  std::vector<std::uint8_t> trusted_certificate_;
  // Whether the system has a usable network path, as the path monitor last said; until it has
  // said, the network counts as available.
  nw_path_monitor_t network_monitor_ = nil;
  bool network_available_ = true;
  // Held until the process ends.
  std::optional<InstanceLock> web_data_lock_;
  std::vector<Slot> slots_;
  // Closed windows, kept until the event loop has ended: AppKit may still be inside the closing
  // window's own code when it reports that it closed.
  std::vector<Slot> retired_;
};

}  // namespace mt::shell::cocoa
