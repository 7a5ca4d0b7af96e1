#pragma once

#import <AppKit/AppKit.h>

#include "shell/window_store.h"

namespace mt::shell::cocoa {
class CocoaBackend;
}

// Turns the window's close button, Close Window and Command-W into the shell's close request,
// and reports the window once it has closed.
@interface MTWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window;
@end
