#pragma once

#import <AppKit/AppKit.h>

#import "shell/cocoa/backend_object.h"

// Turns the window's close button, Close Window and Command-W into the shell's close request,
// and reports the window once it has closed.
@interface MTWindowDelegate : MTWindowObject <NSWindowDelegate>
@end
