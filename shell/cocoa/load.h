#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

@class MTPageDialogs;

// The engine's questions about one window's web view. Its navigation callbacks are here
// (load.mm): each becomes the engine event it is, reported to the core; it also follows the web
// view's estimated load progress for the progress line. The page's dialogs, the open panel and
// the sign-in sheet are in dialogs.mm, media capture in media.mm.
@interface MTWebViewDelegate : MTWindowObject <WKNavigationDelegate, WKUIDelegate> {
 @protected
  MTPageDialogs* _dialogs;
}
- (void)observeProgressOf:(WKWebView*)view;
// Once for each observeProgressOf:, before the web view or this delegate goes.
- (void)stopObservingProgressOf:(WKWebView*)view;
@end
