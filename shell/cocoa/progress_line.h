#pragma once

#import <AppKit/AppKit.h>

// The thin line along the top edge of the web view that follows a slow load: drawn by the host
// over the page, in the accent colour, filled as far as the load has come. It never takes a
// click: every one goes to the page beneath.
@interface MTProgressLine : NSView
// How much of the load is done, from 0 to 1.
@property(nonatomic) double fraction;
@end
