#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

// The native message channel of one window's web view: each message goes to the shell, and the
// script it answers with runs in the page.
@interface MTScriptMessageHandler : MTWindowObject <WKScriptMessageHandler>
@end
