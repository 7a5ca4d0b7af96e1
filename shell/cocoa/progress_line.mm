#import "shell/cocoa/progress_line.h"

#include <algorithm>

@implementation MTProgressLine

- (void)setFraction:(double)fraction {
  _fraction = std::clamp(fraction, 0.0, 1.0);
  self.needsDisplay = YES;
}

- (void)drawRect:(NSRect)dirtyRect {
  [[NSColor colorWithSRGBRed:0x3F / 255.0 green:0xD1 / 255.0 blue:0xB4 / 255.0 alpha:1.0] setFill];
  const NSRect bounds = self.bounds;
  NSRectFill(
      NSMakeRect(NSMinX(bounds), NSMinY(bounds), NSWidth(bounds) * _fraction, NSHeight(bounds)));
}

- (NSView*)hitTest:(NSPoint)point {
  return nil;
}

@end
