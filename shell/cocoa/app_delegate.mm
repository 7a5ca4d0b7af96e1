#import "shell/cocoa/app_delegate.h"

#include "shell/cocoa/backend.h"
#include "shell/core.h"

@implementation MTAppDelegate

// A regular application with a Dock tile and a menu bar before launching finishes: AppKit then
// brings it forward as it does any application it starts.
- (void)applicationWillFinishLaunching:(NSNotification*)notification {
  [NSApplication.sharedApplication setActivationPolicy:NSApplicationActivationPolicyRegular];
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
  NSApplication* app = NSApplication.sharedApplication;
  // To the front even when the user switched to another application while this one started. From
  // macOS 14 activation is cooperative and the older call deprecated: `activate` asks for it.
  if (@available(macOS 14.0, *)) {
    [app activate];
  } else {
    [app activateIgnoringOtherApps:YES];
  }
  // When another process holds the web data, this ends the loop at once, before any window or
  // the website data store exists: the loop is already running here, and it sees the stop on the
  // event that `exit_loop` posts.
  _backend->core().launch();
}

- (void)applicationWillTerminate:(NSNotification*)notification {
  _backend->core().exiting();
}

// Nothing of the windows' state is kept between runs (the window is not restorable); saying so
// keeps AppKit from warning on standard error.
- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
  return YES;
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  return _backend->core().reopen(flag == YES) ? YES : NO;
}

@end
