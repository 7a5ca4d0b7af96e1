#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mt {

enum class DragKind { enter, over, drop, leave };

// A point in the web view, from its top-left corner.
struct DragPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const DragPosition&, const DragPosition&) = default;
};

// What the host reports of a drag over a web view.
struct DragNotice {
  DragKind kind = DragKind::enter;
  // The dragged files, on enter and drop.
  std::vector<std::string> paths;
  // Where the pointer is, on enter, over and drop.
  std::optional<DragPosition> position;
  friend bool operator==(const DragNotice&, const DragNotice&) = default;
};

// What the host tells the system: the copy operation, and success when the drag is dropped.
struct DragAnswer {
  bool copy = true;
  bool success = false;
  friend bool operator==(const DragAnswer&, const DragAnswer&) = default;
};

// The notice for a drag of `kind`, keeping only what that kind carries.
DragNotice drag_notice(DragKind kind, std::vector<std::string> paths, DragPosition position);

// The host takes every drag, whatever it carries.
DragAnswer take_drag(DragKind kind);

// A point given from the bottom-left corner of a view of `height`, from its top-left corner.
DragPosition from_bottom_left(double x, double y_above_bottom, double height);

}  // namespace mt
