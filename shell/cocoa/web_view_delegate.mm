#import "shell/cocoa/web_view_delegate.h"

#include "common/origin.h"
#include "host/dialogs/sign_in_methods.h"
#include "host/navigation/navigation_policy.h"
#include "shell/cocoa/cocoa_backend.h"
#include "shell/cocoa/ns_text.h"
#import "shell/cocoa/page_dialogs.h"
#include "shell/core.h"
#include "shell/media_capture.h"

namespace {

// Tells this delegate's own observation of the progress from any other.
char progress_context;
NSString* const kEstimatedProgress = @"estimatedProgress";

mt::ChallengeMethod challenge_method(NSString* method) {
  if ([method isEqualToString:NSURLAuthenticationMethodServerTrust]) {
    return mt::ChallengeMethod::server_trust;
  }
  if ([method isEqualToString:NSURLAuthenticationMethodHTTPBasic]) {
    return mt::ChallengeMethod::basic;
  }
  if ([method isEqualToString:NSURLAuthenticationMethodHTTPDigest]) {
    return mt::ChallengeMethod::digest;
  }
  if ([method isEqualToString:NSURLAuthenticationMethodNTLM]) {
    return mt::ChallengeMethod::ntlm;
  }
  return mt::ChallengeMethod::other;
}

}  // namespace

@implementation MTWebViewDelegate {
  MTPageDialogs* _dialogs;
}

- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend
                         window:(mt::shell::WindowId)window {
  if ((self = [super initWithBackend:backend window:window])) {
    const mt::AppSettings& settings = backend->core().settings();
    _dialogs = [[MTPageDialogs alloc]
        initWithApplicationName:mt::shell::cocoa::to_ns(settings.package.name)
                         origin:mt::Origin::of(settings.build.base_page_address)];
  }
  return self;
}

- (void)observeProgressOf:(WKWebView*)view {
  [view addObserver:self
         forKeyPath:kEstimatedProgress
            options:NSKeyValueObservingOptionNew
            context:&progress_context];
}

- (void)stopObservingProgressOf:(WKWebView*)view {
  [view removeObserver:self forKeyPath:kEstimatedProgress context:&progress_context];
}

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
  if (context != &progress_context) {
    [super observeValueForKeyPath:keyPath ofObject:object change:change context:context];
    return;
  }
  _backend->progress_changed(_window);
}

- (void)webView:(WKWebView*)webView didStartProvisionalNavigation:(WKNavigation*)navigation {
  _backend->navigation_started(_window, navigation);
}

// The page is about to paint: the progress line must not cover it.
- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
  [_dialogs newDocument];
  _backend->navigation_ended(_window);
  _backend->page_committed(_window, navigation);
}

- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
  _backend->navigation_ended(_window);
  _backend->core().page_load(_window, mt::shell::PageLoadEvent::finished);
}

// Nothing of the new page was shown: the host's page says why, where the failure is the
// network's. The engine would leave the window blank.
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error {
  _backend->provisional_navigation_failed(_window, navigation, error);
}

// The page had committed and is on screen: it stays as the engine leaves it.
- (void)webView:(WKWebView*)webView
    didFailNavigation:(WKNavigation*)navigation
            withError:(NSError*)error {
  _backend->navigation_ended(_window);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
  _backend->navigation_decided(_window, navigationAction);
  bool download = false;
  if (@available(macOS 11.3, *)) {
    download = navigationAction.shouldPerformDownload;
  }
  decisionHandler(mt::decide_navigation(download) == mt::NavigationDecision::allow
                      ? WKNavigationActionPolicyAllow
                      : WKNavigationActionPolicyCancel);
}

// Every response is shown by the engine, never turned into a download.
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
  decisionHandler(mt::decide_response() == mt::ResponseDecision::allow
                      ? WKNavigationResponsePolicyAllow
                      : WKNavigationResponsePolicyCancel);
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  _backend->core().web_process_terminated(_window, mt::CrashRecovery::Clock::now());
}

- (void)webView:(WKWebView*)webView
    didReceiveAuthenticationChallenge:(NSURLAuthenticationChallenge*)challenge
                    completionHandler:(void (^)(NSURLSessionAuthChallengeDisposition,
                                                NSURLCredential*))completionHandler {
  NSURLProtectionSpace* space = challenge.protectionSpace;
  if ([space.authenticationMethod isEqualToString:NSURLAuthenticationMethodServerTrust] &&
      space.serverTrust != nullptr && _backend->trusts_server(space.host, space.serverTrust)) {
    completionHandler(NSURLSessionAuthChallengeUseCredential,
                      [NSURLCredential credentialForTrust:space.serverTrust]);
    return;
  }
  // A user name and password, asked in a sheet: WebKit shows no credential panel of its own.
  if (mt::asks_for_sign_in(challenge_method(space.authenticationMethod))) {
    [_dialogs signInFor:challenge window:webView.window completion:completionHandler];
    return;
  }
  completionHandler(NSURLSessionAuthChallengePerformDefaultHandling, nil);
}

// No web view for a new window: a script's window.open gets null, and nothing opens.
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
  return nil;
}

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

// Without these WebKit shows nothing: an alert is lost and a confirm or prompt answers Cancel.
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
  [_dialogs alert:message frame:frame window:webView.window completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))completionHandler {
  [_dialogs confirm:message frame:frame window:webView.window completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))completionHandler {
  [_dialogs prompt:prompt
       defaultText:defaultText
             frame:frame
            window:webView.window
        completion:completionHandler];
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))completionHandler {
  [_dialogs chooseFiles:parameters window:webView.window completion:completionHandler];
}

@end
