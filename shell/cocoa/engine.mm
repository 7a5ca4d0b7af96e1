#import <Security/Security.h>

#include "host/bridge/bridge_names.h"
#include "host/engine_preferences.h"
#include "host/trust/server_trust.h"
#import "shell/cocoa/backend.h"
#import "shell/cocoa/bridge.h"
#import "shell/cocoa/drops.h"
#import "shell/cocoa/load.h"
#import "shell/cocoa/media.h"
#include "shell/cocoa/ns_text.h"
#include "shell/cocoa/private_switch.h"
#include "shell/core.h"

// The engine: its configuration, the web view made from it, and the development certificate.
namespace mt::shell::cocoa {
namespace {

// The engine's preferences: media plays without a click, pages may go full screen and into
// picture in picture, and Tab reaches links.
void set_preferences(WKWebViewConfiguration* configuration, const EnginePreferences& wanted) {
  configuration.mediaTypesRequiringUserActionForPlayback =
      wanted.media_needs_user_action ? WKAudiovisualMediaTypeAll : WKAudiovisualMediaTypeNone;
  configuration.defaultWebpagePreferences.allowsContentJavaScript = wanted.scripts ? YES : NO;
  WKPreferences* preferences = configuration.preferences;
  preferences.tabFocusesLinks = wanted.tab_focuses_links ? YES : NO;
  if (@available(macOS 12.3, *)) {
    preferences.elementFullscreenEnabled = wanted.element_full_screen ? YES : NO;
  } else {
    set_private_switch(preferences, @"fullScreenEnabled",
                       @"_setFullScreenEnabled:", wanted.element_full_screen);
  }
  set_private_switch(preferences, @"allowsPictureInPictureMediaPlayback",
                     @"_setAllowsPictureInPictureMediaPlayback:", wanted.picture_in_picture);
}

// The preferences that belong to the web view rather than its configuration.
void set_view_preferences(WKWebView* view, const EnginePreferences& wanted) {
  view.allowsBackForwardNavigationGestures = wanted.back_forward_swipes ? YES : NO;
  view.allowsMagnification = wanted.magnification ? YES : NO;
  if (wanted.user_agent) {
    view.customUserAgent = to_ns(*wanted.user_agent);
  }
  if (@available(macOS 13.3, *)) {
    view.inspectable = wanted.developer_tools ? YES : NO;
  }
}

}  // namespace

// WebKit has no public call that starts its processes before a web view loads; what the first
// web view needs is made here, so that the launch asks for the page at once.
Result<void> CocoaBackend::start_engine(const WindowDefinition& /*definition*/) {
  if (const auto& pem = core_->settings().build.trusted_certificate_pem;
      pem && !certificate_der(*pem)) {
    return Error{"the trusted certificate cannot be read"};
  }
  if (commands_ == nil) {
    commands_ = [[MTCommandSchemeHandler alloc] initWithBackend:this];
    app_files_ = [[MTAppFileSchemeHandler alloc] initWithBackend:this];
  }
  // Cookies and storage persist, in the system's store for this application.
  if (data_store_ == nil) {
    data_store_ = [WKWebsiteDataStore defaultDataStore];
  }
  return {};
}

WKWebViewConfiguration* CocoaBackend::web_view_configuration(
    const WindowDefinition& definition, MTScriptMessageHandler* messages) const {
  WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
  WKUserContentController* content = [[WKUserContentController alloc] init];
  // The bridge in every top-level document before its own scripts, never in frames.
  [content
      addUserScript:[[WKUserScript alloc] initWithSource:to_ns(core_->page_script())
                                           injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                        forMainFrameOnly:YES]];
  [content addScriptMessageHandler:messages name:to_ns(bridge_names::kMessageHandler)];
  configuration.userContentController = content;
  [configuration setURLSchemeHandler:commands_ forURLScheme:to_ns(bridge_names::kScheme)];
  [configuration setURLSchemeHandler:app_files_ forURLScheme:to_ns(bridge_names::kAppFileScheme)];
  configuration.websiteDataStore = data_store_;
  set_preferences(configuration, engine_preferences(definition));
  return configuration;
}

CocoaBackend::WebViewParts CocoaBackend::make_web_view(WindowId id,
                                                       const WindowDefinition& definition,
                                                       NSRect frame) {
  MTScriptMessageHandler* messages = [[MTScriptMessageHandler alloc] initWithBackend:this
                                                                              window:id];
  MTWebView* view = [[MTWebView alloc] initWithFrame:frame
                                       configuration:web_view_configuration(definition, messages)];
  set_view_preferences(view, engine_preferences(definition));
  MTWebViewDelegate* delegate = nil;
  if (@available(macOS 12.0, *)) {
    delegate = [[MTWebViewDelegate alloc] initWithBackend:this window:id];
  } else {
    // The older media-capture question only where WebKit may not know the public one.
    delegate = [[MTWebViewDelegateMacOS11 alloc] initWithBackend:this window:id];
  }
  view.navigationDelegate = delegate;
  view.UIDelegate = delegate;
  [delegate observeProgressOf:view];
  return {view, delegate, messages};
}

// WebKit asks about the server's trust on every connection, so nothing is kept to trust again.
void CocoaBackend::allow_development_certificate(const std::string& /*host*/) {}

bool CocoaBackend::trusts_server(NSString* host, SecTrustRef trust) {
  SecCertificateRef leaf = nullptr;
  NSArray* chain = nil;
  if (@available(macOS 12.0, *)) {
    chain = CFBridgingRelease(SecTrustCopyCertificateChain(trust));
    leaf = chain.count > 0 ? (__bridge SecCertificateRef)chain[0] : nullptr;
  } else if (SecTrustGetCertificateCount(trust) > 0) {
    leaf = SecTrustGetCertificateAtIndex(trust, 0);
  }
  if (leaf == nullptr) {
    return false;
  }
  NSData* der = CFBridgingRelease(SecCertificateCopyData(leaf));
  const auto* bytes = static_cast<const std::uint8_t*>(der.bytes);
  return core_->server_trusted(to_std(host), {bytes, der.length});
}

}  // namespace mt::shell::cocoa
