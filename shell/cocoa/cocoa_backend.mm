#import "shell/cocoa/cocoa_backend.h"

#import <Security/Security.h>
#include <dispatch/dispatch.h>
#include <malloc/malloc.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/bridge/bridge_names.h"
#include "host/engine_preferences.h"
#include "host/macos/mac_app_icon.h"
#include "host/macos/mac_window.h"
#include "host/navigation/load_failure.h"
#include "host/navigation/load_retry.h"
#include "host/trust/server_trust.h"
#include "settings/host_look.h"
#import "shell/cocoa/alternate_content_macos11.h"
#import "shell/cocoa/app_delegate.h"
#import "shell/cocoa/cocoa_menu.h"
#import "shell/cocoa/media_capture_macos11.h"
#include "shell/cocoa/ns_text.h"
#import "shell/cocoa/progress_line.h"
#import "shell/cocoa/scheme_handlers.h"
#import "shell/cocoa/script_message_handler.h"
#import "shell/cocoa/web_view.h"
#import "shell/cocoa/web_view_delegate.h"
#import "shell/cocoa/window_delegate.h"
#include "shell/core.h"
#include "shell/running_instance.h"
#include "shell/shell.h"

namespace mt::shell::cocoa {
namespace {

// The progress line's thickness, in points.

NSColor* colour_of(const UnitColour& colour) {
  return [NSColor colorWithSRGBRed:colour.red
                             green:colour.green
                              blue:colour.blue
                             alpha:colour.alpha];
}

Rect rect_of(NSRect rect) {
  return {NSMinX(rect), NSMinY(rect), NSWidth(rect), NSHeight(rect)};
}

// Sets a switch that the engine has no public interface for, through key-value coding, when the
// engine has it: an unknown key would raise an exception.
void set_private_switch(NSObject* object, NSString* key, NSString* setter, bool on) {
  if ([object respondsToSelector:NSSelectorFromString(setter)]) {
    [object setValue:(on ? @YES : @NO) forKey:key];
  }
}

// The engine's preferences: media plays without a click, pages may go full screen and into
// picture in picture, and Tab reaches links.
void set_preferences(WKWebViewConfiguration* configuration, const EnginePreferences& wanted) {
  configuration.mediaTypesRequiringUserActionForPlayback =
      wanted.media_needs_user_action ? WKAudiovisualMediaTypeAll : WKAudiovisualMediaTypeNone;
  configuration.defaultWebpagePreferences.allowsContentJavaScript = wanted.scripts ? YES : NO;
  WKPreferences* preferences = configuration.preferences;
  preferences.tabFocusesLinks = wanted.tab_focuses_links ? YES : NO;
  if (@available(macOS 12.3, *)) {
    preferences.elementFullscreenEnabled = wanted.element_full_screen ? YES : NO;
  } else {
    set_private_switch(preferences, @"fullScreenEnabled",
                       @"_setFullScreenEnabled:", wanted.element_full_screen);
  }
  set_private_switch(preferences, @"allowsPictureInPictureMediaPlayback",
                     @"_setAllowsPictureInPictureMediaPlayback:", wanted.picture_in_picture);
}

// The preferences that belong to the web view rather than its configuration.
void set_view_preferences(WKWebView* view, const EnginePreferences& wanted) {
  view.allowsBackForwardNavigationGestures = wanted.back_forward_swipes ? YES : NO;
  view.allowsMagnification = wanted.magnification ? YES : NO;
  if (wanted.user_agent) {
    view.customUserAgent = to_ns(*wanted.user_agent);
  }
  if (@available(macOS 13.3, *)) {
    view.inspectable = wanted.developer_tools ? YES : NO;
  }
}

// A one-off timer on the main run loop in its common modes, so that it also fires while the
// window is being resized or a menu is open.
NSTimer* start_timer(std::chrono::milliseconds delay, void (^fire)(NSTimer*)) {
  NSTimer* timer = [NSTimer timerWithTimeInterval:std::chrono::duration<double>(delay).count()
                                          repeats:NO
                                            block:fire];
  [NSRunLoop.mainRunLoop addTimer:timer forMode:NSRunLoopCommonModes];
  return timer;
}

// The address a failed load was for, as the error names it, if it does.
std::string failing_address(NSError* error) {
  id url = error.userInfo[NSURLErrorFailingURLErrorKey];
  if ([url isKindOfClass:NSURL.class]) {
    return to_std(static_cast<NSURL*>(url).absoluteString);
  }
  id text = error.userInfo[NSURLErrorFailingURLStringErrorKey];
  if ([text isKindOfClass:NSString.class]) {
    return to_std(static_cast<NSString*>(text));
  }
  return {};
}

}  // namespace

CocoaBackend::CocoaBackend(const AppSettings& settings) {
  if (settings.build.trusted_certificate_pem) {
    if (auto der = certificate_der(*settings.build.trusted_certificate_pem)) {
      trusted_certificate_ = std::move(der).value();
    }
  }
}

CocoaBackend::~CocoaBackend() {
  [memory_release_timer_ invalidate];
  stop_network_monitor();
  retired_.clear();
  for (Slot& slot : slots_) {
    stop_slot(slot);
    [slot.view.configuration.userContentController
        removeScriptMessageHandlerForName:to_ns(bridge_names::kMessageHandler)];
    slot.window.delegate = nil;
  }
}

int CocoaBackend::run(Core& core) {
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
  return exit_status_;
}

void CocoaBackend::start_network_monitor() {
  network_monitor_ = nw_path_monitor_create();
  // Updates arrive on the main queue, where the core runs; the first tells the current state.
  nw_path_monitor_set_queue(network_monitor_, dispatch_get_main_queue());
  nw_path_monitor_set_update_handler(network_monitor_, ^(nw_path_t path) {
    network_changed(nw_path_get_status(path) == nw_path_status_satisfied);
  });
  nw_path_monitor_start(network_monitor_);
}

void CocoaBackend::stop_network_monitor() {
  if (network_monitor_ != nil) {
    nw_path_monitor_cancel(network_monitor_);
    network_monitor_ = nil;
  }
}

void CocoaBackend::network_changed(bool available) {
  const bool was_available = network_available_;
  network_available_ = available;
  if (available && !was_available && core_ != nullptr) {
    core_->network_back(LoadRetry::Clock::now());
  }
}

// The system's website data store keeps its folders to itself; the application's own folder
// under Application Support, named by the same identifier, stands for them.
LockOutcome CocoaBackend::lock_web_data() {
  NSURL* support = [NSFileManager.defaultManager URLsForDirectory:NSApplicationSupportDirectory
                                                        inDomains:NSUserDomainMask]
                       .firstObject;
  if (support == nil || !support.fileURL) {
    return LockOutcome::unavailable;
  }
  const std::filesystem::path folder = std::filesystem::path(support.fileSystemRepresentation) /
                                       core_->settings().identity.identifier;
  web_data_lock_ = InstanceLock::acquire(instance_lock_file(folder));
  return web_data_lock_->outcome();
}

void CocoaBackend::activate_running_instance() {
  NSArray<NSRunningApplication*>* running = [NSRunningApplication
      runningApplicationsWithBundleIdentifier:to_ns(core_->settings().identity.identifier)];
  std::vector<RunningInstance> listed;
  for (NSRunningApplication* app in running) {
    NSDate* launched = app.launchDate;
    listed.push_back(RunningInstance{
        app.processIdentifier, app.terminated == YES, app.finishedLaunching == YES,
        launched == nil ? std::nullopt
                        : std::optional<double>(launched.timeIntervalSinceReferenceDate)});
  }
  NSRunningApplication* current = NSRunningApplication.currentApplication;
  const auto chosen = instance_to_activate(listed, current.processIdentifier);
  if (!chosen) {
    return;
  }
  NSRunningApplication* other = running[*chosen];
  if (@available(macOS 14.0, *)) {
    // Cooperative activation: this launch, which the system has just made active, hands its turn
    // to the other process, which then comes forward in its name.
    [NSApplication.sharedApplication yieldActivationToApplication:other];
    [other activateFromApplication:current options:NSApplicationActivateAllWindows];
  } else {
    // Activation is asynchronous and this launch may not be active yet; without ignoring other
    // applications the other process would come forward only if none were active.
    [other activateWithOptions:NSApplicationActivateAllWindows |
                               NSApplicationActivateIgnoringOtherApps];
  }
}

std::optional<std::string> CocoaBackend::running_app_name() {
  NSString* name = NSRunningApplication.currentApplication.localizedName;
  return name == nil ? std::nullopt : std::optional<std::string>(to_std(name));
}

void CocoaBackend::install_menu(const MenuBar& bar) {
  about_target_ = [[MTAboutTarget alloc] initWithAbout:bar.about];
  install_menu_bar(bar, about_target_);
}

void CocoaBackend::close_window(WindowId id) {
  if (Slot* slot = find(id)) {
    // Held here: the window's closing ends its slot, which holds it too.
    NSWindow* window = slot->window;
    [window close];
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

WKWebViewConfiguration* CocoaBackend::web_view_configuration(
    const WindowDefinition& definition, MTScriptMessageHandler* messages) const {
  WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
  WKUserContentController* content = [[WKUserContentController alloc] init];
  // The bridge in every top-level document before its own scripts, never in frames.
  [content
      addUserScript:[[WKUserScript alloc] initWithSource:to_ns(core_->page_script())
                                           injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                        forMainFrameOnly:YES]];
  [content addScriptMessageHandler:messages name:to_ns(bridge_names::kMessageHandler)];
  configuration.userContentController = content;
  [configuration setURLSchemeHandler:commands_ forURLScheme:to_ns(bridge_names::kScheme)];
  [configuration setURLSchemeHandler:app_files_ forURLScheme:to_ns(bridge_names::kAppFileScheme)];
  configuration.websiteDataStore = data_store_;
  set_preferences(configuration, engine_preferences(definition));
  return configuration;
}

// WebKit has no public call that starts its processes before a web view loads; what the first
// web view needs is made here, so that the launch asks for the page at once.
Result<void> CocoaBackend::start_engine(const WindowDefinition& /*definition*/) {
  if (core_->settings().build.trusted_certificate_pem && trusted_certificate_.empty()) {
    return Error{"the trusted certificate cannot be read"};
  }
  if (commands_ == nil) {
    commands_ = [[MTCommandSchemeHandler alloc] initWithBackend:this];
    app_files_ = [[MTAppFileSchemeHandler alloc] initWithBackend:this];
  }
  // Cookies and storage persist, in the system's store for this application.
  if (data_store_ == nil) {
    data_store_ = [WKWebsiteDataStore defaultDataStore];
  }
  return {};
}

// The web view and its load come first: WebKit starts its processes for the load while the
// window is made around it.
Result<void> CocoaBackend::create_window(WindowId id, const WindowDefinition& definition,
                                         const Url& page) {
  if (auto started = start_engine(definition); !started) {
    return started;
  }
  const MacWindowPlan plan = mac_window_plan(definition);
  const NSRect frame = NSMakeRect(0, 0, plan.content.width, plan.content.height);
  MTScriptMessageHandler* messages = [[MTScriptMessageHandler alloc] initWithBackend:this
                                                                              window:id];
  MTWebView* view = [[MTWebView alloc] initWithFrame:frame
                                       configuration:web_view_configuration(definition, messages)];
  set_view_preferences(view, engine_preferences(definition));
  view.acceptsFirstClick = plan.first_click ? YES : NO;
  if (plan.background) {
    // The window's colour shows until the page paints, and wherever it paints nothing.
    set_private_switch(view, @"drawsBackground", @"_setDrawsBackground:", false);
    if (@available(macOS 12.0, *)) {
      view.underPageBackgroundColor = colour_of(*plan.background);
    }
  }
  [view
      setDragHandler:[this, id](DragNotice notice) { return core_->drag(id, std::move(notice)); }];
  MTWebViewDelegate* view_delegate = nil;
  if (@available(macOS 12.0, *)) {
    view_delegate = [[MTWebViewDelegate alloc] initWithBackend:this window:id];
  } else {
    // The older media-capture question only where WebKit may not know the public one.
    view_delegate = [[MTWebViewDelegateMacOS11 alloc] initWithBackend:this window:id];
  }
  view.navigationDelegate = view_delegate;
  view.UIDelegate = view_delegate;
  [view_delegate observeProgressOf:view];
  [view loadRequest:[NSURLRequest requestWithURL:[NSURL URLWithString:to_ns(page.text())]]];

  NSWindow* window =
      [[NSWindow alloc] initWithContentRect:frame
                                  styleMask:static_cast<NSWindowStyleMask>(plan.style_mask)
                                    backing:NSBackingStoreBuffered
                                      defer:NO];
  // The slot owns the window; AppKit must not release it again when it closes.
  window.releasedWhenClosed = NO;
  window.title = to_ns(plan.title);
  if (plan.min_content) {
    window.contentMinSize = NSMakeSize(plan.min_content->width, plan.min_content->height);
  }
  if (plan.max_content) {
    window.contentMaxSize = NSMakeSize(plan.max_content->width, plan.max_content->height);
  }
  [window standardWindowButton:NSWindowZoomButton].enabled = plan.zoom_button ? YES : NO;
  MTWindowDelegate* window_delegate = [[MTWindowDelegate alloc] initWithBackend:this window:id];
  window.delegate = window_delegate;
  slots_.push_back(Slot{.id = id,
                        .window = window,
                        .view = view,
                        .window_delegate = window_delegate,
                        .view_delegate = view_delegate,
                        .messages = messages,
                        .progress_line = nil});
  return {};
}

void CocoaBackend::show_window(WindowId id, const WindowDefinition& definition) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  const MacWindowPlan plan = mac_window_plan(definition);
  NSWindow* window = slot->window;
  MTWebView* view = slot->view;
  if (plan.background) {
    window.backgroundColor = colour_of(*plan.background);
  }
  // The web view fills the window; the progress line lies over its top edge. The container is
  // not flipped, so the line keeps to the top by letting its bottom margin grow.
  const NSRect frame = NSMakeRect(0, 0, plan.content.width, plan.content.height);
  NSView* content = [[NSView alloc] initWithFrame:frame];
  view.autoresizingMask = NSViewWidthSizable | NSViewHeightSizable;
  [content addSubview:view];
  MTProgressLine* line =
      [[MTProgressLine alloc] initWithFrame:NSMakeRect(0, NSHeight(frame) - mt::kProgressLineHeight,
                                                       NSWidth(frame), mt::kProgressLineHeight)];
  line.autoresizingMask = NSViewWidthSizable | NSViewMinYMargin;
  // Its own layer keeps it above the web view's.
  line.wantsLayer = YES;
  line.hidden = YES;
  [content addSubview:line];
  window.contentView = content;
  slot->progress_line = line;
  // The page has the keyboard from the start.
  window.initialFirstResponder = view;

  if (plan.top_left) {
    // AppKit counts from the bottom-left of the main screen.
    const NSRect screen = NSScreen.mainScreen.frame;
    [window setFrameTopLeftPoint:NSMakePoint(NSMinX(screen) + plan.top_left->x,
                                             NSMaxY(screen) - plan.top_left->y)];
  } else {
    [window center];
    // Zooming saves this frame to return to, and the window zooms before it is on the screen: so
    // it gets here the constraint AppKit gives a titled window it puts on the screen, which keeps
    // the title bar below the menu bar, and nothing more.
    NSScreen* screen = window.screen != nil ? window.screen : NSScreen.mainScreen;
    const Size min_content = plan.min_content.value_or(Size{});
    const NSRect min_frame =
        [window frameRectForContentRect:NSMakeRect(0, 0, min_content.width, min_content.height)];
    const Rect restored =
        restored_frame(rect_of([window constrainFrameRect:window.frame toScreen:screen]),
                       rect_of(screen.visibleFrame), {NSWidth(min_frame), NSHeight(min_frame)},
                       plan.keep_on_screen);
    [window setFrame:NSMakeRect(restored.x, restored.y, restored.width, restored.height)
             display:NO];
  }
  if (plan.zoom && !window.zoomed) {
    [window zoom:nil];
  }
  if (plan.focus) {
    [window makeKeyAndOrderFront:nil];
  } else if (plan.visible) {
    [window orderFront:nil];
  }
  if (plan.full_screen) {
    [window toggleFullScreen:nil];
  }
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

std::string CocoaBackend::committed_url(WindowId id) const {
  const Slot* slot = find(id);
  return slot == nullptr ? std::string() : slot->committed_url;
}

void CocoaBackend::page_committed(WindowId id, WKNavigation* navigation) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  const bool host_page = (navigation != nil && navigation == slot->host_navigation) ||
                         std::exchange(slot->host_page_pending, false);
  slot->host_navigation = nil;
  // The host's page stands for an address that is not its own document's.
  slot->committed_url = host_page ? "about:blank" : to_std(slot->view.URL.absoluteString);
  core_->page_load(id, PageLoadEvent::started, host_page);
}

void CocoaBackend::navigation_decided(WindowId id, WKNavigationAction* action) {
  Slot* slot = find(id);
  // Kept for a failure of this navigation, which names its address but not its method.
  if (slot != nullptr && action.targetFrame != nil && action.targetFrame.isMainFrame) {
    slot->methods.asked(to_std(action.request.URL.absoluteString),
                        to_std(action.request.HTTPMethod));
  }
}

void CocoaBackend::navigation_started(WindowId id, WKNavigation* navigation) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (navigation != nil) {
    slot->latest_navigation = navigation;
  }
  // Until the navigation commits, the web view reports its address.
  slot->provisional_url = to_std(slot->view.URL.absoluteString);
  core_->main_load_started(id, LoadProgress::Clock::now());
}

void CocoaBackend::navigation_ended(WindowId id) {
  core_->main_load_ended(id);
}

void CocoaBackend::schedule_progress(WindowId id, std::optional<std::chrono::milliseconds> delay) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  [slot->progress_timer invalidate];
  slot->progress_timer = nil;
  if (!delay) {
    return;
  }
  slot->progress_timer = start_timer(*delay, ^(NSTimer*) {
    if (Slot* due = find(id)) {
      due->progress_timer = nil;
      core_->progress_due(id, LoadProgress::Clock::now());
    }
  });
}

void CocoaBackend::show_progress_line(WindowId id, bool shown) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (shown) {
    slot->progress_line.fraction = slot->view.estimatedProgress;
  }
  slot->progress_line.hidden = shown ? NO : YES;
}

void CocoaBackend::progress_changed(WindowId id) {
  Slot* slot = find(id);
  if (slot != nullptr && !slot->progress_line.hidden) {
    slot->progress_line.fraction = slot->view.estimatedProgress;
  }
}

void CocoaBackend::provisional_navigation_failed(WindowId id, WKNavigation* navigation,
                                                 NSError* error) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  core_->main_load_ended(id);
  if (navigation != nil && navigation == slot->host_navigation) {
    slot->host_navigation = nil;
  }
  // A navigation that another replaced ends as the engine leaves it: the newer one's end counts.
  if (navigation != nil && slot->latest_navigation != nil &&
      navigation != slot->latest_navigation) {
    return;
  }
  slot->host_page_pending = false;
  const std::string domain = to_std(error.domain);
  const FailedLoadOutcome outcome =
      failure_outcome_nsurl({domain, static_cast<long>(error.code)}, network_available_);
  // A cancelled load, a response the engine won't show, a download stopped by the navigation
  // policy or an address the engine has no loader for (mailto:) stays as the engine leaves it,
  // which is the page as it was; the host hears that nothing was shown.
  if (outcome.action != FailedLoadOutcome::Action::host_page) {
    core_->load_stopped(id, LoadRetry::Clock::now());
    return;
  }
  std::string address = failing_address(error);
  if (address.empty()) {
    address = slot->provisional_url;
  }
  if (address.empty()) {
    address = to_std(slot->view.URL.absoluteString);
  }
  const std::string method(slot->methods.method_of(address));
  core_->load_failed(id, {address, method, outcome.reason, to_std(error.localizedDescription)},
                     LoadRetry::Clock::now());
}

void CocoaBackend::stop_slot(Slot& slot) {
  [slot.progress_timer invalidate];
  slot.progress_timer = nil;
  [slot.retry_timer invalidate];
  slot.retry_timer = nil;
  [slot.view_delegate stopObservingProgressOf:slot.view];
}

void CocoaBackend::window_closed(WindowId id) {
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [id](const Slot& slot) { return slot.id == id; });
  if (it == slots_.end()) {
    return;
  }
  Slot& closed = retired_.emplace_back(std::move(*it));
  slots_.erase(it);
  stop_slot(closed);
  [closed.view.configuration.userContentController
      removeScriptMessageHandlerForName:to_ns(bridge_names::kMessageHandler)];
  [closed.view stopLoading];
  closed.view.navigationDelegate = nil;
  closed.view.UIDelegate = nil;
  core_->window_destroyed(id);
}

bool CocoaBackend::trusts_server(NSString* host, SecTrustRef trust) const {
  if (trusted_certificate_.empty()) {
    return false;
  }
  SecCertificateRef leaf = nullptr;
  NSArray* chain = nil;
  if (@available(macOS 12.0, *)) {
    chain = CFBridgingRelease(SecTrustCopyCertificateChain(trust));
    leaf = chain.count > 0 ? (__bridge SecCertificateRef)chain[0] : nullptr;
  } else if (SecTrustGetCertificateCount(trust) > 0) {
    leaf = SecTrustGetCertificateAtIndex(trust, 0);
  }
  if (leaf == nullptr) {
    return false;
  }
  NSData* der = CFBridgingRelease(SecCertificateCopyData(leaf));
  const auto* bytes = static_cast<const std::uint8_t*>(der.bytes);
  return trust_development_certificate(core_->settings().build.base_page_address, to_std(host),
                                       {bytes, der.length}, trusted_certificate_);
}

void CocoaBackend::set_zoom(WindowId id, double factor) {
  if (Slot* slot = find(id)) {
    slot->view.pageZoom = factor;
  }
}

void CocoaBackend::reload(WindowId id) {
  if (Slot* slot = find(id)) {
    slot->latest_navigation = [slot->view reload];
  }
}

Result<void> CocoaBackend::set_app_icon(const std::vector<std::uint8_t>& png) {
  const auto bytes = mac_app_icon(core_->settings().icons.app_icon, png);
  NSImage* image = [[NSImage alloc] initWithData:[NSData dataWithBytes:bytes.data()
                                                                length:bytes.size()]];
  if (image == nil) {
    return Error{"the icon cannot be decoded"};
  }
  NSApplication.sharedApplication.applicationIconImage = image;
  return {};
}

// The page stands in for the address in the history: going back or forward to it, or reloading
// it, requests that address. Where neither way exists, it is an ordinary page at about:blank, to
// which no web page can navigate.
void CocoaBackend::show_host_page(WindowId id, const std::string& html,
                                  const std::string& stands_for) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  NSURL* url = [NSURL URLWithString:to_ns(stands_for)];
  if (url != nil) {
    if (@available(macOS 12.0, *)) {
      slot->host_navigation = [slot->view loadSimulatedRequest:[NSURLRequest requestWithURL:url]
                                            responseHTMLString:to_ns(html)];
      slot->latest_navigation = slot->host_navigation;
      return;
    }
    if ([slot->view respondsToSelector:@selector(_loadAlternateHTMLString:
                                                                  baseURL:forUnreachableURL:)]) {
      slot->host_page_pending = true;
      [slot->view _loadAlternateHTMLString:to_ns(html) baseURL:nil forUnreachableURL:url];
      return;
    }
  }
  slot->host_page_pending = true;
  slot->latest_navigation = [slot->view loadHTMLString:to_ns(html) baseURL:nil];
}

void CocoaBackend::run_script(WindowId id, const std::string& script) {
  if (Slot* slot = find(id)) {
    [slot->view evaluateJavaScript:to_ns(script) completionHandler:nil];
  }
}

void CocoaBackend::load(WindowId id, const std::string& address) {
  Slot* slot = find(id);
  NSURL* url = [NSURL URLWithString:to_ns(address)];
  if (slot != nullptr && url != nil) {
    slot->latest_navigation = [slot->view loadRequest:[NSURLRequest requestWithURL:url]];
  }
}

void CocoaBackend::schedule_retry(WindowId id, std::optional<std::chrono::milliseconds> delay) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  [slot->retry_timer invalidate];
  slot->retry_timer = nil;
  if (!delay) {
    return;
  }
  slot->retry_timer = start_timer(*delay, ^(NSTimer*) {
    if (Slot* due = find(id)) {
      due->retry_timer = nil;
      core_->retry_due(id, LoadRetry::Clock::now());
    }
  });
}

void CocoaBackend::schedule_memory_release(std::chrono::milliseconds delay) {
  [memory_release_timer_ invalidate];
  memory_release_timer_ = start_timer(delay, ^(NSTimer*) {
    memory_release_timer_ = nil;
    core_->memory_release_due(MemoryRelease::Clock::now());
  });
}

void CocoaBackend::release_freed_memory() {
  // Every malloc zone gives back the pages it holds free; a goal of 0 means all of them.
  malloc_zone_pressure_relief(nullptr, 0);
}

std::optional<std::string> CocoaBackend::current_url(WindowId id) {
  const Slot* slot = find(id);
  NSURL* url = slot == nullptr ? nil : slot->view.URL;
  if (url == nil) {
    return std::nullopt;
  }
  return to_std(url.absoluteString);
}

}  // namespace mt::shell::cocoa

namespace mt::shell {

Result<std::unique_ptr<Backend>> make_platform_backend(const AppSettings& settings) {
  return std::unique_ptr<Backend>(new cocoa::CocoaBackend(settings));
}

}  // namespace mt::shell
