#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

// The engine's questions about one window's web view: navigations, responses, new windows,
// media capture, uploads, server trust and the end of the content process.
@interface MTWebViewDelegate : MTWindowObject <WKNavigationDelegate, WKUIDelegate>
@end
