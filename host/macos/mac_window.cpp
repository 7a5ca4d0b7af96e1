#include "host/macos/mac_window.h"

#include <algorithm>

namespace mt {
namespace {

std::optional<Size> size_of(const std::optional<double>& width, const std::optional<double>& height,
                            double unset) {
  if (!width && !height) {
    return std::nullopt;
  }
  return Size{width.value_or(unset), height.value_or(unset)};
}

// One axis of `fit_frame`: the span's start and length inside [area_start, area_start + area).
// A span that is longer than the area even so keeps its start inside it, or with `keep_end` its
// end.
void fit_span(double& start, double& length, double area_start, double area, double min_length,
              bool keep_end) {
  const double centre = start + length / 2;
  length = std::max(std::min(length, area), min_length);
  const double lowest = area_start;
  const double highest = area_start + area - length;
  if (highest < lowest) {
    start = keep_end ? highest : lowest;
  } else {
    start = std::clamp(centre - length / 2, lowest, highest);
  }
}

}  // namespace

MacWindowPlan mac_window_plan(const WindowDefinition& definition) {
  MacWindowPlan plan;
  if (definition.decorations) {
    plan.style_mask |= kStyleTitled;
  }
  if (definition.close_button_enabled) {
    plan.style_mask |= kStyleClosable;
  }
  if (definition.minimise_button_enabled) {
    plan.style_mask |= kStyleMiniaturizable;
  }
  if (definition.resizable) {
    plan.style_mask |= kStyleResizable;
  }
  plan.zoom_button = definition.zoom_button_enabled && definition.resizable;
  plan.content = {definition.width, definition.height};
  plan.min_content = size_of(definition.min_width, definition.min_height, 0);
  // AppKit's own "no limit" is the largest float it keeps.
  plan.max_content = size_of(definition.max_width, definition.max_height, 3.4028234663852886e38);
  // A position needs both coordinates; a centred window ignores any.
  if (!definition.centred && definition.left && definition.top) {
    plan.top_left = Point{*definition.left, *definition.top};
  }
  plan.zoom = definition.maximised;
  plan.full_screen = definition.full_screen;
  plan.visible = definition.visible;
  plan.focus = definition.visible && definition.focused && definition.focusable;
  plan.title = definition.title;
  if (definition.background_colour) {
    plan.background = unit_colour(*definition.background_colour);
  }
  plan.first_click = definition.accept_first_click;
  plan.keep_on_screen = definition.keep_on_screen_margin;
  return plan;
}

Rect fit_frame(const Rect& frame, const Rect& visible, const Size& min_frame) {
  Rect fitted = frame;
  fit_span(fitted.x, fitted.width, visible.x, visible.width, min_frame.width, false);
  // AppKit counts upwards: the top edge, with the title bar, is the one to keep on the screen.
  fit_span(fitted.y, fitted.height, visible.y, visible.height, min_frame.height, true);
  return fitted;
}

Rect restored_frame(const Rect& constrained, const Rect& visible, const Size& min_frame,
                    const std::optional<ScreenMargin>& keep_on_screen) {
  if (!keep_on_screen) {
    return constrained;
  }
  const ScreenMargin& margin = *keep_on_screen;
  const Rect area{visible.x + margin.left, visible.y + margin.bottom,
                  visible.width - margin.left - margin.right,
                  visible.height - margin.top - margin.bottom};
  return fit_frame(constrained, area, min_frame);
}

}  // namespace mt
