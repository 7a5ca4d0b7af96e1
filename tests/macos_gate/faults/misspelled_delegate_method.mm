// An optional delegate method with a misspelled name: it compiles, and WebKit never calls it.
#import <WebKit/WebKit.h>

@interface MTLateDelegate : NSObject <WKNavigationDelegate>
@end

@implementation MTLateDelegate
- (void)webView:(WKWebView*)webView didFinishNavigaton:(WKNavigation*)navigation {
}
@end
