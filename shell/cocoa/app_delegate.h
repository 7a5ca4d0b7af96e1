#pragma once

#import <AppKit/AppKit.h>

#import "shell/cocoa/backend_object.h"

// The application's launch, reopen and terminate answers. No `applicationShouldTerminate:`: a
// quit goes ahead without asking anyone.
@interface MTAppDelegate : MTBackendObject <NSApplicationDelegate>
@end
