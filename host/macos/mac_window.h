#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/host_look.h"
#include "settings/window_definition.h"

namespace mt {

// AppKit's window style bits.
inline constexpr std::uint64_t kStyleTitled = 1ULL << 0U;
inline constexpr std::uint64_t kStyleClosable = 1ULL << 1U;
inline constexpr std::uint64_t kStyleMiniaturizable = 1ULL << 2U;
inline constexpr std::uint64_t kStyleResizable = 1ULL << 3U;

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// How a window definition becomes an AppKit window and its web view, in the order the steps run:
// create with the style and content size, limit, place (or centre), colour, then zoom.
struct MacWindowPlan {
  std::uint64_t style_mask = 0;
  Size content;
  std::optional<Size> min_content;
  std::optional<Size> max_content;
  // The window's top-left corner on the screen, from the screen's top-left; the system centres a
  // window that has none.
  std::optional<Point> top_left;
  bool zoom_button = true;
  bool zoom = false;
  bool full_screen = false;
  bool visible = true;
  bool focus = true;
  std::string title;
  // The window's background; the web view then draws none of its own, and shows the same
  // colour beyond the page's edges.
  std::optional<UnitColour> background;
  // Whether a click on the window while another application is active also reaches the page, or
  // only brings the window forward.
  bool first_click = false;
  // The distances the restored frame keeps from the edges of the screen's visible area; with
  // none it stays where the system's centring put it.
  std::optional<ScreenMargin> keep_on_screen;
};

MacWindowPlan mac_window_plan(const WindowDefinition& definition);

// A rectangle in AppKit's screen coordinates, counted from the bottom-left corner.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The window's frame kept inside the screen's visible area (below the menu bar, beside the Dock):
// a frame that fits stays as it is; one that does not is shrunk to the area, never below
// `min_frame`, about its own centre, then moved inside.
Rect fit_frame(const Rect& frame, const Rect& visible, const Size& min_frame);

// The frame the window returns to when it leaves the zoomed state: the centred frame as AppKit
// constrains a titled window it puts on the screen (the title bar below the menu bar, the height
// within the screen, the width and the left edge as they are), and fitted inside the visible
// area less `keep_on_screen` only when a margin is given.
Rect restored_frame(const Rect& constrained, const Rect& visible, const Size& min_frame,
                    const std::optional<ScreenMargin>& keep_on_screen);

}  // namespace mt
