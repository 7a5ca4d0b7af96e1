#import "shell/cocoa/progress_line.h"

#include <algorithm>

#include "settings/host_look.h"

@implementation MTProgressLine

- (void)setFraction:(double)fraction {
  _fraction = std::clamp(fraction, 0.0, 1.0);
  self.needsDisplay = YES;
}

- (void)drawRect:(NSRect)dirtyRect {
  const mt::UnitColour accent = mt::unit_colour(mt::kHostAccent);
  [[NSColor colorWithSRGBRed:accent.red green:accent.green blue:accent.blue
                       alpha:accent.alpha] setFill];
  const NSRect bounds = self.bounds;
  NSRectFill(
      NSMakeRect(NSMinX(bounds), NSMinY(bounds), NSWidth(bounds) * _fraction, NSHeight(bounds)));
}

- (NSView*)hitTest:(NSPoint)point {
  return nil;
}

@end
