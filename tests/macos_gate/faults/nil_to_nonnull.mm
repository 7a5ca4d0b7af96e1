// nil where the SDK's nullability says nonnull: an alert's sheet needs a window to attach to.
#import <AppKit/AppKit.h>

void ask(NSAlert* alert) {
  [alert beginSheetModalForWindow:nil completionHandler:nil];
}
