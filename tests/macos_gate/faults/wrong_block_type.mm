// A completion handler of the wrong block type: the open panel hands over a response code.
#import <AppKit/AppKit.h>

void choose(NSOpenPanel* panel, NSWindow* window) {
  [panel beginSheetModalForWindow:window
                completionHandler:^(NSArray<NSURL*>* urls) {
                  static_cast<void>(urls);
                }];
}
