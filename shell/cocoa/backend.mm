#import "shell/cocoa/backend.h"

#include <dispatch/dispatch.h>
#include <malloc/malloc.h>

#include <algorithm>

#include "host/bridge/bridge_names.h"
#import "shell/cocoa/app_delegate.h"
#import "shell/cocoa/drops.h"
#import "shell/cocoa/load.h"
#include "shell/cocoa/ns_text.h"
#include "shell/core.h"
#include "shell/shell.h"

namespace mt::shell::cocoa {

CocoaBackend::~CocoaBackend() {
  for (const auto& [key, timer] : timers_) {
    [timer invalidate];
  }
  stop_network_monitor();
  retired_.clear();
  for (Slot& slot : slots_) {
    stop_slot(slot);
    [slot.view.configuration.userContentController
        removeScriptMessageHandlerForName:to_ns(bridge_names::kMessageHandler)];
    slot.window.delegate = nil;
  }
}

Result<int> CocoaBackend::run(Core& core) {
  core_ = &core;
  NSApplication* app = NSApplication.sharedApplication;
  // AppKit would otherwise add tab items to the View and Window menus.
  NSWindow.allowsAutomaticWindowTabbing = NO;
  app_delegate_ = [[MTAppDelegate alloc] initWithBackend:this];
  app.delegate = app_delegate_;
  // The lock on the web data and the engine's start as early as can be, then the menu bar, before
  // the loop runs and so before the window: launching finishes inside the loop.
  core.prepare();
  core.install_menu();
  start_network_monitor();
  // Returns after `exit_loop`; a quit ends the process inside it instead.
  [app run];
  stop_network_monitor();
  if (const auto& failure = core.run_failure()) {
    return *failure;
  }
  return exit_status_;
}

// Until the path monitor has said otherwise, the network counts as available.
void CocoaBackend::start_network_monitor() {
  network_monitor_ = nw_path_monitor_create();
  // Updates arrive on the main queue, where the core runs; the first tells the current state.
  nw_path_monitor_set_queue(network_monitor_, dispatch_get_main_queue());
  nw_path_monitor_set_update_handler(network_monitor_, ^(nw_path_t path) {
    if (core_ != nullptr) {
      core_->network_changed(nw_path_get_status(path) == nw_path_status_satisfied,
                             Core::Clock::now());
    }
  });
  nw_path_monitor_start(network_monitor_);
}

void CocoaBackend::stop_network_monitor() {
  if (network_monitor_ != nil) {
    nw_path_monitor_cancel(network_monitor_);
    network_monitor_ = nil;
  }
}

void CocoaBackend::exit_loop(int status) {
  exit_status_ = status;
  NSApplication* app = NSApplication.sharedApplication;
  [app stop:nil];
  // The loop looks at the stop only after its next event, so it gets one.
  [app postEvent:[NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                    location:NSZeroPoint
                               modifierFlags:0
                                   timestamp:0
                                windowNumber:0
                                     context:nil
                                     subtype:0
                                       data1:0
                                       data2:0]
         atStart:YES];
}

CocoaBackend::Slot* CocoaBackend::find(WindowId id) {
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [id](const Slot& slot) { return slot.id == id; });
  return it == slots_.end() ? nullptr : &*it;
}

const CocoaBackend::Slot* CocoaBackend::find(WindowId id) const {
  return const_cast<CocoaBackend*>(this)->find(id);
}

std::optional<WindowId> CocoaBackend::window_of(WKWebView* view) const {
  const auto it = std::find_if(slots_.begin(), slots_.end(),
                               [view](const Slot& slot) { return slot.view == view; });
  return it == slots_.end() ? std::nullopt : std::optional<WindowId>(it->id);
}

void CocoaBackend::set_zoom(WindowId id, double factor) {
  if (Slot* slot = find(id)) {
    slot->view.pageZoom = factor;
  }
}

std::optional<std::string> CocoaBackend::current_url(WindowId id) {
  const Slot* slot = find(id);
  NSURL* url = slot == nullptr ? nil : slot->view.URL;
  if (url == nil) {
    return std::nullopt;
  }
  return to_std(url.absoluteString);
}

void CocoaBackend::release_freed_memory() {
  // Every malloc zone gives back the pages it holds free; a goal of 0 means all of them.
  malloc_zone_pressure_relief(nullptr, 0);
}

}  // namespace mt::shell::cocoa

namespace mt::shell {

Result<std::unique_ptr<Backend>> make_platform_backend(const AppSettings& /*settings*/) {
  return std::unique_ptr<Backend>(new cocoa::CocoaBackend());
}

}  // namespace mt::shell
