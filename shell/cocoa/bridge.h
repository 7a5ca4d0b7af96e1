#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

// The command scheme: every request is decided by the shell and answered at once.
@interface MTCommandSchemeHandler : MTBackendObject <WKURLSchemeHandler>
@end

// The application-file scheme: files packaged with the application, by path.
@interface MTAppFileSchemeHandler : MTBackendObject <WKURLSchemeHandler>
@end

// The native message channel of one window's web view: each message goes to the shell, and the
// script it answers with runs in the page.
@interface MTScriptMessageHandler : MTWindowObject <WKScriptMessageHandler>
@end
