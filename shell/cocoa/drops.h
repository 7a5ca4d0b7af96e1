#pragma once

#import <WebKit/WebKit.h>

#include <functional>

#include "host/navigation/drag_notice.h"

// A web view that takes every drag itself, whatever it carries: the engine never hears of one,
// so the page sees no drag events and never opens a dropped file. It also decides the first click
// itself.
@interface MTWebView : WKWebView <NSDraggingDestination>
// Called with every drag notice; answers what the system is told.
- (void)setDragHandler:(std::function<mt::DragAnswer(mt::DragNotice)>)handler;
// Whether the click that activates the window also reaches the page; the engine's own answer
// depends on the page (a selection, scroll bars that always show), so it is never asked.
@property BOOL acceptsFirstClick;
@end
