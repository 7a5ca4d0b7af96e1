#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

// The engine's questions about one window's web view: navigations, responses, new windows,
// media capture, uploads, server trust and the end of the content process.
// It also follows the web view's estimated load progress for the progress line.
@interface MTWebViewDelegate : MTWindowObject <WKNavigationDelegate, WKUIDelegate>
- (void)observeProgressOf:(WKWebView*)view;
// Once for each observeProgressOf:, before the web view or this delegate goes.
- (void)stopObservingProgressOf:(WKWebView*)view;
@end
