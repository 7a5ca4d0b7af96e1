#pragma once

#import <AppKit/AppKit.h>
#import <Network/Network.h>
#import <WebKit/WebKit.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/navigation/host_page_commits.h"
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
// thread, as AppKit and WebKit require. Its members are defined one capability to a file, each
// named as its Linux counterpart: backend (the loop), window, load, bridge, media, dialogs,
// drops, menu, instance, engine, timers.
class CocoaBackend final : public Backend {
 public:
  CocoaBackend() = default;
  ~CocoaBackend() override;
  CocoaBackend(const CocoaBackend&) = delete;
  CocoaBackend& operator=(const CocoaBackend&) = delete;

  // backend.mm
  Result<int> run(Core& core) override;
  void exit_loop(int status) override;
  void set_zoom(WindowId id, double factor) override;
  std::optional<std::string> current_url(WindowId id) override;
  // The web view draws in the engine's own processes and reports no frames here, so the release
  // comes at the first check after a load.
  void release_freed_memory() override;
  // instance.mm
  LockOutcome lock_web_data() override;
  Result<void> become_reachable() override;
  void activate_running_instance() override;
  std::optional<std::string> running_app_name() override;
  // menu.mm
  void install_menu(const MenuBar& bar) override;
  // window.mm
  Result<void> create_window(WindowId id, const WindowDefinition& definition,
                             const Url& page) override;
  void show_window(WindowId id, const WindowDefinition& definition) override;
  void close_window(WindowId id) override;
  // Decodes the record's whole icon container rather than `png` when it has one: the Dock draws
  // far larger than the image every platform gets.
  Result<void> set_app_icon(const std::vector<std::uint8_t>& png) override;
  // engine.mm
  Result<void> start_engine(const WindowDefinition& definition) override;
  void allow_development_certificate(const std::string& host) override;
  // load.mm
  void reload(WindowId id) override;
  void show_host_page(WindowId id, const std::string& html, const std::string& stands_for) override;
  void run_script(WindowId id, const std::string& script) override;
  void load(WindowId id, const std::string& address) override;
  void show_progress_line(WindowId id, bool shown) override;
  // timers.mm
  void schedule_timer(Timer timer, WindowId id,
                      std::optional<std::chrono::milliseconds> delay) override;

  Core& core() { return *core_; }

  // The window whose web view is `view`, if it is still open.
  std::optional<WindowId> window_of(WKWebView* view) const;

  // load.mm: what the web view's delegate hears, reported to the core as the engine's events.
  void navigation_asked(WindowId id, WKNavigationAction* action);
  void navigation_started(WindowId id, WKNavigation* navigation);
  void navigation_committed(WindowId id, WKNavigation* navigation);
  void navigation_finished(WindowId id);
  void navigation_failed(WindowId id, WKNavigation* navigation, NSError* error, bool committed);
  void content_process_ended(WindowId id);
  // The engine's estimate of the main frame's load progress changed.
  void progress_changed(WindowId id);
  // engine.mm: whether a server that presents `trust` for `host` is the web application's own,
  // trusted through the development certificate.
  bool trusts_server(NSString* host, SecTrustRef trust);
  // window.mm: the window `id` has closed: its web view goes, and the shell hears of it.
  void window_closed(WindowId id);

 private:
  struct Slot {
    WindowId id;
    NSWindow* window;
    MTWebView* view;
    MTWindowDelegate* window_delegate;
    MTWebViewDelegate* view_delegate;
    MTScriptMessageHandler* messages;
    MTProgressLine* progress_line;
    // The navigation of the main frame started last: the failure of an older one, replaced by
    // it, is no end of the load under way.
    WKNavigation* latest_navigation = nil;
    // The load of the host's own page, named or (macOS 11's alternate page) unnamed.
    HostPageCommits<WKNavigation*> host_page;
  };

  Slot* find(WindowId id);
  const Slot* find(WindowId id) const;
  EngineAnswer report(WindowId id, const EngineEvent& event);
  // engine.mm
  WKWebViewConfiguration* web_view_configuration(const WindowDefinition& definition,
                                                 MTScriptMessageHandler* messages) const;
  // The web view of window `id` with its delegate and message channel, its preferences applied.
  struct WebViewParts {
    MTWebView* view;
    MTWebViewDelegate* delegate;
    MTScriptMessageHandler* messages;
  };
  WebViewParts make_web_view(WindowId id, const WindowDefinition& definition, NSRect frame);
  // Ends a slot's observation, once its window has gone or the backend goes.
  static void stop_slot(Slot& slot);
  // backend.mm
  void start_network_monitor();
  void stop_network_monitor();
  // timers.mm
  void cancel_timers(WindowId id);

  Core* core_ = nullptr;
  int exit_status_ = 0;
  // Held here: the application and the menu item keep only weak references to them.
  MTAppDelegate* app_delegate_ = nil;
  MTAboutTarget* about_target_ = nil;
  MTCommandSchemeHandler* commands_ = nil;
  MTAppFileSchemeHandler* app_files_ = nil;
  WKWebsiteDataStore* data_store_ = nil;
  nw_path_monitor_t network_monitor_ = nil;
  // Held until the process ends.
  std::optional<InstanceLock> web_data_lock_;
  std::vector<Slot> slots_;
  // Closed windows, kept until the event loop has ended: AppKit may still be inside the closing
  // window's own code when it reports that it closed.
  std::vector<Slot> retired_;
  std::map<std::pair<Timer, WindowId>, NSTimer*> timers_;
};

}  // namespace mt::shell::cocoa
