#pragma once

#import <AppKit/AppKit.h>

namespace mt::shell::cocoa {
class CocoaBackend;
}

// The application's launch, reopen and terminate answers. No `applicationShouldTerminate:`: a
// quit goes ahead without asking anyone.
@interface MTAppDelegate : NSObject <NSApplicationDelegate>
- (instancetype)initWithBackend:(mt::shell::cocoa::CocoaBackend*)backend;
@end
