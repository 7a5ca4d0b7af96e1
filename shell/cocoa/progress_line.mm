#import "shell/cocoa/progress_line.h"

#include <algorithm>

#include "settings/host_look.h"

@implementation MTProgressLine

- (void)setFraction:(double)fraction {
  _fraction = std::clamp(fraction, 0.0, 1.0);
  self.needsDisplay = YES;
}

- (void)drawRect:(NSRect)dirtyRect {
  [[NSColor colorWithSRGBRed:mt::kHostAccent.red / 255.0
                       green:mt::kHostAccent.green / 255.0
                        blue:mt::kHostAccent.blue / 255.0
                       alpha:1.0] setFill];
  const NSRect bounds = self.bounds;
  NSRectFill(
      NSMakeRect(NSMinX(bounds), NSMinY(bounds), NSWidth(bounds) * _fraction, NSHeight(bounds)));
}

- (NSView*)hitTest:(NSPoint)point {
  return nil;
}

@end
