// A scheme handler without the required stopURLSchemeTask: method.
#import <WebKit/WebKit.h>

@interface MTHalfHandler : NSObject <WKURLSchemeHandler>
@end

@implementation MTHalfHandler
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
}
@end
