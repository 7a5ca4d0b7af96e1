// A delegate method whose decision handler takes the wrong policy type.
#import <WebKit/WebKit.h>

@interface MTPolicyDelegate : NSObject <WKNavigationDelegate>
@end

@implementation MTPolicyDelegate
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
  decisionHandler(WKNavigationResponsePolicyAllow);
}
@end
