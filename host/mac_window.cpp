#include "host/mac_window.h"

namespace mt {
namespace {

std::optional<Size> size_of(const std::optional<double>& width, const std::optional<double>& height,
                            double unset) {
  if (!width && !height) {
    return std::nullopt;
  }
  return Size{width.value_or(unset), height.value_or(unset)};
}

UnitColour unit(const Colour& colour) {
  return {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0};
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
    plan.background = unit(*definition.background_colour);
  }
  plan.inspectable = definition.developer_tools.value_or(false);
  plan.first_click = definition.accept_first_click;
  return plan;
}

}  // namespace mt
