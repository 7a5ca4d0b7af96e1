#import "shell/cocoa/drops.h"

#include <string>
#include <utility>
#include <vector>

#include "shell/cocoa/ns_text.h"

namespace {

std::vector<std::string> dragged_paths(id<NSDraggingInfo> drag) {
  NSArray<NSURL*>* urls =
      [drag.draggingPasteboard readObjectsForClasses:@[ NSURL.class ]
                                             options:@{
                                               NSPasteboardURLReadingFileURLsOnlyKey : @YES
                                             }];
  std::vector<std::string> paths;
  for (NSURL* url in urls) {
    if (url.fileURL && url.path != nil) {
      paths.push_back(mt::shell::cocoa::to_std(url.path));
    }
  }
  return paths;
}

// From the view's top-left corner, whichever way the view counts its coordinates.
mt::DragPosition position_in(NSView* view, id<NSDraggingInfo> drag) {
  const NSPoint point = [view convertPoint:drag.draggingLocation fromView:nil];
  if (view.flipped) {
    return {point.x, point.y};
  }
  return mt::from_bottom_left(point.x, point.y, NSHeight(view.bounds));
}

mt::DragAnswer report(NSView* view, const std::function<mt::DragAnswer(mt::DragNotice)>& handler,
                      mt::DragKind kind, id<NSDraggingInfo> drag) {
  std::vector<std::string> paths;
  if (kind == mt::DragKind::enter || kind == mt::DragKind::drop) {
    paths = dragged_paths(drag);
  }
  mt::DragNotice notice = mt::drag_notice(kind, std::move(paths), position_in(view, drag));
  return handler ? handler(std::move(notice)) : mt::take_drag(kind);
}

NSDragOperation operation_for(mt::DragAnswer answer) {
  return answer.copy ? NSDragOperationCopy : NSDragOperationNone;
}

}  // namespace

// None of these calls the engine's own method: that is what keeps the drag from the page.
@implementation MTWebView {
  std::function<mt::DragAnswer(mt::DragNotice)> _dragHandler;
}

- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration {
  self = [super initWithFrame:frame configuration:configuration];
  if (self != nil) {
    [self registerForDraggedTypes:@[
      NSPasteboardTypeFileURL, NSPasteboardTypeURL, NSPasteboardTypeString
    ]];
  }
  return self;
}

- (void)setDragHandler:(std::function<mt::DragAnswer(mt::DragNotice)>)handler {
  _dragHandler = std::move(handler);
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
  return self.acceptsFirstClick;
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
  return operation_for(report(self, _dragHandler, mt::DragKind::enter, sender));
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
  return operation_for(report(self, _dragHandler, mt::DragKind::over, sender));
}

- (void)draggingExited:(id<NSDraggingInfo>)sender {
  report(self, _dragHandler, mt::DragKind::leave, sender);
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender {
  return YES;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
  return report(self, _dragHandler, mt::DragKind::drop, sender).success ? YES : NO;
}

- (void)concludeDragOperation:(id<NSDraggingInfo>)sender {
}

- (void)draggingEnded:(id<NSDraggingInfo>)sender {
}

@end
