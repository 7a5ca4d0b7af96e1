#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/load.h"

// WebKit's media-capture question from before macOS 12, which it never made public
// (WKUIDelegatePrivate.h, macOS 10.13 on; the devices are its NSUInteger option bits). The WebKit
// of macOS 11 asks only this one, and refuses every request outright when the delegate does not
// answer to it; WebKit that knows the public question asks that one whenever the delegate answers
// to both.
@protocol MTUserMediaAuthorization <NSObject>
- (void)_webView:(WKWebView*)webView
    requestUserMediaAuthorizationForDevices:(NSUInteger)devices
                                        url:(NSURL*)url
                               mainFrameURL:(NSURL*)mainFrameURL
                            decisionHandler:(void (^)(BOOL authorized))decisionHandler
    API_AVAILABLE(macos(10.13));
@end

// The web view's delegate where the system may be older than macOS 12: it also answers the older
// question, through the same permission hook.
@interface MTWebViewDelegateMacOS11 : MTWebViewDelegate <MTUserMediaAuthorization>
@end
