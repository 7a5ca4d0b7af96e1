#import "shell/cocoa/window_delegate.h"

#include "shell/cocoa/cocoa_backend.h"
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
