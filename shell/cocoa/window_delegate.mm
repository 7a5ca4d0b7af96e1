#import "shell/cocoa/window_delegate.h"

#include "shell/cocoa/cocoa_backend.h"
#include "shell/core.h"

@implementation MTWindowDelegate {
  mt::shell::cocoa::CocoaBackend* _backend;
  mt::shell::WindowId _window;
}

- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window {
  self = [super init];
  if (self != nil) {
    _backend = backend;
    _window = window;
  }
  return self;
}

// The shell decides; when nobody keeps the window open, it closes the window itself.
- (BOOL)windowShouldClose:(NSWindow*)sender {
  _backend->core().close_requested(_window);
  return NO;
}

- (void)windowWillClose:(NSNotification*)notification {
  _backend->window_closed(_window);
}

@end
