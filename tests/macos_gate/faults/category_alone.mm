// A category whose file implements no class: a static library's object file that nothing else
// names, which the linker leaves out without -ObjC, and the delegate method with it.
#import <WebKit/WebKit.h>

@interface MTAloneDelegate : NSObject <WKUIDelegate>
@end

@implementation MTAloneDelegate (Panels)
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
  completionHandler();
}
@end
