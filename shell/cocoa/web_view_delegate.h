#pragma once

#import <WebKit/WebKit.h>

#include "shell/window_store.h"

namespace mt::shell::cocoa {
class CocoaBackend;
}

// The engine's questions about one window's web view: navigations, responses, new windows,
// media capture, uploads, server trust and the end of the content process.
@interface MTWebViewDelegate : NSObject <WKNavigationDelegate, WKUIDelegate>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window;
@end
