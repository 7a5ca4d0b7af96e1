#pragma once

#import <Foundation/Foundation.h>

#include "shell/window_store.h"

namespace mt::shell::cocoa {
class CocoaBackend;
}

// An object through which AppKit or WebKit calls into the backend, which outlives it.
@interface MTBackendObject : NSObject {
 @protected
  mt::shell::cocoa::CocoaBackend* _backend;
}
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend;
@end

// The same, on behalf of one window.
@interface MTWindowObject : MTBackendObject {
 @protected
  mt::shell::WindowId _window;
}
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window;
@end
