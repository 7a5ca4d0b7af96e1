#pragma once

#include <optional>
#include <string>

#include "settings/window_definition.h"

namespace mt {

// What the host asks of the web engine for every web view, whatever the platform: one record
// that both backends apply, so that the two engines never drift apart. The engine's simulated
// capture devices are not here: they are a choice of the build (`BuildGroup`), not of a window.
struct EnginePreferences {
  bool scripts = true;
  // The web inspector; the main window never has it.
  bool developer_tools = false;
  std::optional<std::string> user_agent;
  // Audio and video may start without a click or a key press.
  bool media_needs_user_action = false;
  // The page's full-screen request is honoured.
  bool element_full_screen = true;
  // Tab reaches links as well as form fields.
  bool tab_focuses_links = true;
  // A two-finger swipe does not move through the page history.
  bool back_forward_swipes = false;
  bool picture_in_picture = true;
  // Pinching the trackpad does not magnify the page: zoom is the host's.
  bool magnification = false;

  // Switches only the Linux engine has: WKWebView has no switch for any of them, and behaves as
  // they are set here. The Linux engine has media streams and WebRTC off by default, and without
  // them the camera and the microphone fail silently.
  bool media_streams = true;
  bool web_rtc = true;
  // The page zoom scales the whole page, images and layout too, not its text alone.
  bool zoom_text_only = false;

  friend bool operator==(const EnginePreferences&, const EnginePreferences&) = default;
};

EnginePreferences engine_preferences(const WindowDefinition& definition);

}  // namespace mt
