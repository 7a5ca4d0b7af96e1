#pragma once

#import <WebKit/WebKit.h>

// WebKit's load of a page that stands in for an address that could not be loaded, from before
// macOS 12 made one public (WKWebViewPrivate.h). Called only where the web view answers to it.
@interface WKWebView (MTAlternateContent)
- (void)_loadAlternateHTMLString:(NSString*)string
                         baseURL:(NSURL*)baseURL
               forUnreachableURL:(NSURL*)unreachableURL;
@end
