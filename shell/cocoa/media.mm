#import "shell/cocoa/media.h"

#include "common/origin.h"
#include "host/macos/mac_media_capture.h"
#import "shell/cocoa/backend.h"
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

@implementation MTWebViewDelegate (Media)

- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision))decisionHandler
    API_AVAILABLE(macos(12.0)) {
  using mt::shell::cocoa::to_std;
  const auto decision = _backend->core().media_capture_request(
      _window, mt::shell::capture_type_of_number(static_cast<long>(type)),
      mt::origin_of_parts(to_std(origin.protocol), to_std(origin.host), origin.port));
  switch (decision) {
    case mt::shell::PermissionDecision::grant:
      decisionHandler(WKPermissionDecisionGrant);
      return;
    case mt::shell::PermissionDecision::deny:
      decisionHandler(WKPermissionDecisionDeny);
      return;
    case mt::shell::PermissionDecision::prompt:
      decisionHandler(WKPermissionDecisionPrompt);
      return;
  }
  decisionHandler(WKPermissionDecisionPrompt);
}

@end
