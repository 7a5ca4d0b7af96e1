#pragma once

#import <WebKit/WebKit.h>

namespace mt::shell::cocoa {
class CocoaBackend;
}

// The command scheme: every request is decided by the shell and answered at once.
@interface MTCommandSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend;
@end

// The application-file scheme: files packaged with the application, by path.
@interface MTAppFileSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend;
@end
