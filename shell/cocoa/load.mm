#import "shell/cocoa/load.h"

#include <string>

#include "host/dialogs/sign_in_methods.h"
#include "host/navigation/navigation_policy.h"
#import "shell/cocoa/alternate_content_macos11.h"
#import "shell/cocoa/backend.h"
#import "shell/cocoa/dialogs.h"
#import "shell/cocoa/drops.h"
#include "shell/cocoa/ns_text.h"
#import "shell/cocoa/progress_line.h"
#include "shell/core.h"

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

@implementation MTWebViewDelegate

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

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
  [_dialogs newDocument];
  _backend->navigation_committed(_window, navigation);
}

- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
  _backend->navigation_finished(_window);
}

- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error {
  _backend->navigation_failed(_window, navigation, error, false);
}

- (void)webView:(WKWebView*)webView
    didFailNavigation:(WKNavigation*)navigation
            withError:(NSError*)error {
  _backend->navigation_failed(_window, navigation, error, true);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
  _backend->navigation_asked(_window, navigationAction);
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
  decisionHandler(mt::kShowEveryResponse ? WKNavigationResponsePolicyAllow
                                         : WKNavigationResponsePolicyCancel);
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  _backend->content_process_ended(_window);
}

- (void)webView:(WKWebView*)webView
    didReceiveAuthenticationChallenge:(NSURLAuthenticationChallenge*)challenge
                    completionHandler:(void (^)(NSURLSessionAuthChallengeDisposition,
                                                NSURLCredential*))completionHandler {
  NSURLProtectionSpace* space = challenge.protectionSpace;
  if (challenge_method(space.authenticationMethod) == mt::ChallengeMethod::server_trust &&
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
  static_assert(!mt::kWebViewForNewWindow, "this backend makes no web view for a new window");
  return nil;
}

@end

namespace mt::shell::cocoa {
namespace {

// The address a failed load was for, as the error names it, if it does.
std::string failing_address(NSError* error) {
  id url = error.userInfo[NSURLErrorFailingURLErrorKey];
  if ([url isKindOfClass:NSURL.class]) {
    return to_std(static_cast<NSURL*>(url).absoluteString);
  }
  id text = error.userInfo[NSURLErrorFailingURLStringErrorKey];
  if ([text isKindOfClass:NSString.class]) {
    return to_std(static_cast<NSString*>(text));
  }
  return {};
}

}  // namespace

EngineAnswer CocoaBackend::report(WindowId id, const EngineEvent& event) {
  return core_->engine_event(id, event, Core::Clock::now());
}

void CocoaBackend::navigation_asked(WindowId id, WKNavigationAction* action) {
  if (action.targetFrame != nil && action.targetFrame.isMainFrame) {
    report(id, NavigationAsked{to_std(action.request.URL.absoluteString),
                               to_std(action.request.HTTPMethod), NavigationFrame::main});
  }
}

// Until the navigation commits, the web view reports its address.
void CocoaBackend::navigation_started(WindowId id, WKNavigation* navigation) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (navigation != nil) {
    slot->latest_navigation = navigation;
  }
  report(id, LoadBegan{to_std(slot->view.URL.absoluteString)});
}

void CocoaBackend::navigation_committed(WindowId id, WKNavigation* navigation) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  const bool host_document = slot->host_page.committed(navigation);
  report(id, LoadCommitted{to_std(slot->view.URL.absoluteString), host_document});
}

void CocoaBackend::navigation_finished(WindowId id) {
  report(id, LoadFinished{});
}

// A navigation that another replaced ends as the engine leaves it: the newer one's end counts.
void CocoaBackend::navigation_failed(WindowId id, WKNavigation* navigation, NSError* error,
                                     bool committed) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  slot->host_page.failed(navigation);
  if (!committed && navigation != nil && slot->latest_navigation != nil &&
      navigation != slot->latest_navigation) {
    report(id, LoadSuperseded{});
    return;
  }
  report(id, LoadFailed{LoadEngine::cocoa, to_std(error.domain), static_cast<long>(error.code),
                        failing_address(error), to_std(error.localizedDescription), committed});
}

void CocoaBackend::content_process_ended(WindowId id) {
  report(id, ContentProcessEnded{});
}

void CocoaBackend::show_progress_line(WindowId id, bool shown) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  if (shown) {
    slot->progress_line.fraction = slot->view.estimatedProgress;
  }
  slot->progress_line.hidden = shown ? NO : YES;
}

void CocoaBackend::progress_changed(WindowId id) {
  Slot* slot = find(id);
  if (slot != nullptr && !slot->progress_line.hidden) {
    slot->progress_line.fraction = slot->view.estimatedProgress;
  }
}

void CocoaBackend::reload(WindowId id) {
  if (Slot* slot = find(id)) {
    slot->latest_navigation = [slot->view reload];
  }
}

// The page stands in for the address in the history: going back or forward to it, or reloading
// it, requests that address. Where neither way exists, it is an ordinary page at about:blank, to
// which no web page can navigate.
void CocoaBackend::show_host_page(WindowId id, const std::string& html,
                                  const std::string& stands_for) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  NSURL* url = [NSURL URLWithString:to_ns(stands_for)];
  if (url != nil) {
    if (@available(macOS 12.0, *)) {
      slot->latest_navigation = [slot->view loadSimulatedRequest:[NSURLRequest requestWithURL:url]
                                              responseHTMLString:to_ns(html)];
      slot->host_page.asked(slot->latest_navigation);
      return;
    }
    if ([slot->view respondsToSelector:@selector(_loadAlternateHTMLString:
                                                                  baseURL:forUnreachableURL:)]) {
      // Asked first: the failure of the load this one replaces may come before the call returns.
      slot->host_page.asked(nil);
      [slot->view _loadAlternateHTMLString:to_ns(html) baseURL:nil forUnreachableURL:url];
      return;
    }
  }
  slot->latest_navigation = [slot->view loadHTMLString:to_ns(html) baseURL:nil];
  slot->host_page.asked(slot->latest_navigation);
}

void CocoaBackend::run_script(WindowId id, const std::string& script) {
  if (Slot* slot = find(id)) {
    [slot->view evaluateJavaScript:to_ns(script) completionHandler:nil];
  }
}

void CocoaBackend::load(WindowId id, const std::string& address) {
  Slot* slot = find(id);
  NSURL* url = [NSURL URLWithString:to_ns(address)];
  if (slot != nullptr && url != nil) {
    slot->latest_navigation = [slot->view loadRequest:[NSURLRequest requestWithURL:url]];
  }
}

void CocoaBackend::stop_slot(Slot& slot) {
  [slot.view_delegate stopObservingProgressOf:slot.view];
}

}  // namespace mt::shell::cocoa
