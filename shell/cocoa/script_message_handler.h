#pragma once

#import <WebKit/WebKit.h>

#include "shell/window_store.h"

namespace mt::shell::cocoa {
class CocoaBackend;
}

// The native message channel of one window's web view: each message goes to the shell, and the
// script it answers with runs in the page.
@interface MTScriptMessageHandler : NSObject <WKScriptMessageHandler>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window;
@end
