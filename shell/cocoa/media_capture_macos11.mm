#import "shell/cocoa/media_capture_macos11.h"

#include "host/macos/mac_media_capture.h"
#include "shell/cocoa/cocoa_backend.h"
#include "shell/cocoa/ns_text.h"
#include "shell/core.h"
#include "shell/media_capture.h"

@implementation MTWebViewDelegateMacOS11

- (void)_webView:(WKWebView*)webView
    requestUserMediaAuthorizationForDevices:(NSUInteger)devices
                                        url:(NSURL*)url
                               mainFrameURL:(NSURL*)mainFrameURL
                            decisionHandler:(void (^)(BOOL authorized))decisionHandler {
  const auto decision = _backend->core().media_capture_request(
      _window, mt::mac_capture_type(devices),
      mt::mac_capture_origin(mt::shell::cocoa::to_std(mainFrameURL.absoluteString)));
  // That WebKit has no prompt of its own: anything short of a grant is the refusal it gave when
  // nobody answered.
  decisionHandler(decision == mt::shell::PermissionDecision::grant ? YES : NO);
}

@end
