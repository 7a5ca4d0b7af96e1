#import "shell/cocoa/window.h"

#include <algorithm>

#include "host/bridge/bridge_names.h"
#include "host/macos/mac_app_icon.h"
#include "host/macos/mac_window.h"
#include "settings/host_look.h"
#import "shell/cocoa/backend.h"
#import "shell/cocoa/drops.h"
#import "shell/cocoa/load.h"
#include "shell/cocoa/ns_text.h"
#include "shell/cocoa/private_switch.h"
#import "shell/cocoa/progress_line.h"
#include "shell/core.h"

@implementation MTWindowDelegate

// The shell decides; when nobody keeps the window open, it closes the window itself.
- (BOOL)windowShouldClose:(NSWindow*)sender {
  _backend->core().close_requested(_window);
  return NO;
}

- (void)windowWillClose:(NSNotification*)notification {
  _backend->window_closed(_window);
}

@end

namespace mt::shell::cocoa {
namespace {

NSColor* colour_of(const UnitColour& colour) {
  return [NSColor colorWithSRGBRed:colour.red
                             green:colour.green
                              blue:colour.blue
                             alpha:colour.alpha];
}

Rect rect_of(NSRect rect) {
  return {NSMinX(rect), NSMinY(rect), NSWidth(rect), NSHeight(rect)};
}

}  // namespace

// The web view and its load come first: WebKit starts its processes for the load while the
// window is made around it.
Result<void> CocoaBackend::create_window(WindowId id, const WindowDefinition& definition,
                                         const Url& page) {
  if (auto started = start_engine(definition); !started) {
    return started;
  }
  const MacWindowPlan plan = mac_window_plan(definition);
  const NSRect frame = NSMakeRect(0, 0, plan.content.width, plan.content.height);
  const WebViewParts parts = make_web_view(id, definition, frame);
  MTWebView* view = parts.view;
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
  [view loadRequest:[NSURLRequest requestWithURL:[NSURL URLWithString:to_ns(page.text())]]];

  NSWindow* window =
      [[NSWindow alloc] initWithContentRect:frame
                                  styleMask:static_cast<NSWindowStyleMask>(plan.style_mask)
                                    backing:NSBackingStoreBuffered
                                      defer:NO];
  // The slot owns the window; AppKit must not release it again when it closes.
  window.releasedWhenClosed = NO;
  // AppKit would keep the window's state for the next launch, in a folder of saved state under
  // ~/Library; the host keeps nothing, and the window's frame is decided at every start.
  window.restorable = NO;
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
                        .view_delegate = parts.delegate,
                        .messages = parts.messages,
                        .progress_line = nil,
                        .latest_navigation = nil,
                        .host_page = {}});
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

void CocoaBackend::close_window(WindowId id) {
  if (Slot* slot = find(id)) {
    // Held here: the window's closing ends its slot, which holds it too.
    NSWindow* window = slot->window;
    [window close];
  }
}

void CocoaBackend::window_closed(WindowId id) {
  const auto it =
      std::find_if(slots_.begin(), slots_.end(), [id](const Slot& slot) { return slot.id == id; });
  if (it == slots_.end()) {
    return;
  }
  Slot& closed = retired_.emplace_back(std::move(*it));
  slots_.erase(it);
  cancel_timers(id);
  stop_slot(closed);
  [closed.view.configuration.userContentController
      removeScriptMessageHandlerForName:to_ns(bridge_names::kMessageHandler)];
  [closed.view stopLoading];
  closed.view.navigationDelegate = nil;
  closed.view.UIDelegate = nil;
  core_->window_destroyed(id);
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

}  // namespace mt::shell::cocoa
