#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/url.h"

namespace mt {

// sRGB, 8 bits per sample.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Distances, in points, that a window keeps from the screen's edges.
struct ScreenMargin {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  friend bool operator==(const ScreenMargin&, const ScreenMargin&) = default;
};

// A page packaged with the application, addressed by its path inside the packaged files.
struct PackagedPage {
  std::string path;
  friend bool operator==(const PackagedPage&, const PackagedPage&) = default;
};

using PageAddress = std::variant<PackagedPage, Url>;

enum class ColourTheme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ThrottlingPolicy { disabled, suspend, throttle };
enum class ScrollBarStyle { standard, fluent_overlay };

// Translucent materials behind a window's content, by name.
using WindowEffects = std::vector<std::string>;
using DataStoreId = std::array<std::uint8_t, 16>;

// One window and the web view that fills it. Sizes and positions are logical points of the
// content area. The members are declared in a fixed order that other code and the tests rely on;
// the initialisers are the window shell's defaults.
struct WindowDefinition {
  std::string label = "main";
  bool create_at_startup = true;
  PageAddress page_address = PackagedPage{"index.html"};
  std::optional<std::string> user_agent;
  bool file_drop_handling = true;
  bool centred = false;
  std::optional<double> left;
  std::optional<double> top;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<ScreenMargin> keep_on_screen_margin;
  bool resizable = true;
  bool zoom_button_enabled = true;
  bool minimise_button_enabled = true;
  bool close_button_enabled = true;
  std::string title = "Window";
  bool full_screen = false;
  bool focused = true;
  bool focusable = true;
  bool transparent = false;
  bool maximised = false;
  bool visible = true;
  bool decorations = true;
  bool always_below = false;
  bool always_on_top = false;
  bool on_all_desktops = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_class_name;
  bool no_redirection_surface = false;
  std::optional<ColourTheme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<Point> window_button_position;
  bool title_hidden = false;
  bool accept_first_click = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> extra_engine_arguments;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool private_browsing = false;
  std::optional<std::string> parent;
  std::optional<Url> proxy_address;
  bool zoom_shortcuts = false;
  bool browser_extensions = false;
  bool secure_local_scheme = false;
  std::optional<bool> developer_tools;
  std::optional<Colour> background_colour;
  std::optional<ThrottlingPolicy> background_throttling;
  bool scripting_disabled = false;
  bool link_previews = true;
  bool input_accessory_bar_hidden = false;
  std::optional<std::string> web_data_folder;
  std::optional<DataStoreId> web_data_store_id;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
  bool app_bound_navigation_only = false;
  std::optional<std::string> activity_name;
  std::optional<std::string> creating_activity_name;
  std::optional<std::string> requesting_scene_id;
  bool form_autofill = true;
};

// The one window the user works in, showing the web application at `web_app_address`.
WindowDefinition main_window_definition(const Url& web_app_address);

}  // namespace mt
