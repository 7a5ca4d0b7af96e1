#pragma once

#import <WebKit/WebKit.h>

#import "shell/cocoa/backend_object.h"

// The command scheme: every request is decided by the shell and answered at once.
@interface MTCommandSchemeHandler : MTBackendObject <WKURLSchemeHandler>
@end

// The application-file scheme: files packaged with the application, by path.
@interface MTAppFileSchemeHandler : MTBackendObject <WKURLSchemeHandler>
@end
