#include "host/navigation/drag_notice.h"

namespace mt {

DragNotice drag_notice(DragKind kind, std::vector<std::string> paths, DragPosition position) {
  DragNotice notice{kind, {}, std::nullopt};
  if (kind == DragKind::enter || kind == DragKind::drop) {
    notice.paths = std::move(paths);
  }
  if (kind != DragKind::leave) {
    notice.position = position;
  }
  return notice;
}

DragAnswer take_drag(DragKind kind) {
  return {true, kind == DragKind::drop};
}

DragPosition from_bottom_left(double x, double y_above_bottom, double height) {
  return {x, height - y_above_bottom};
}

}  // namespace mt
