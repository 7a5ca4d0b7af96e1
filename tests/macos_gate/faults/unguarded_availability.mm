// An interface of macOS 12 used without a check on macOS 11.
#import <WebKit/WebKit.h>

void paint(WKWebView* view, NSColor* colour) {
  view.underPageBackgroundColor = colour;
}
