#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/url.h"
#include "shell/window_store.h"

namespace mt::shell {

class Core;

// Handles are cheap references into the running shell, for use on the main thread. An operation
// on a window or web view that has gone does nothing, or reports an error where it has a result.
class Window {
 public:
  Window(Core& core, WindowId id) : core_(&core), id_(id) {}
  WindowId id() const { return id_; }
  // Whether every web view of the window carries the window's own label.
  bool is_webview_window() const;

 private:
  Core* core_;
  WindowId id_;
};

class WebView {
 public:
  WebView(Core& core, WindowId window, std::string label)
      : core_(&core), window_(window), label_(std::move(label)) {}
  const std::string& label() const { return label_; }

  Result<Window> window() const;
  // Both always succeed (on a gone web view they do nothing); the zoom hooks drop the result.
  Result<void> set_zoom(double factor) const;
  Result<void> reload() const;
  Result<Url> url() const;

 private:
  Core* core_;
  WindowId window_;
  std::string label_;
};

class App {
 public:
  explicit App(Core& core) : core_(&core) {}
  std::optional<WebView> webview(std::string_view label) const;

 private:
  Core* core_;
};

}  // namespace mt::shell
