// A message whose selector no interface declares: "makeKeyAndOrderFront:" misspelled.
#import <AppKit/AppKit.h>

void show(NSWindow* window) {
  [window makeKeyAndOrderFrnt:nil];
}
