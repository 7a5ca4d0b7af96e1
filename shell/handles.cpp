#include "shell/handles.h"

#include <algorithm>

#include "shell/core.h"

namespace mt::shell {

bool Window::is_webview_window() const {
  const WindowStore::Entry* entry = core_->windows().find(id_);
  return entry != nullptr &&
         std::all_of(entry->webview_labels.begin(), entry->webview_labels.end(),
                     [entry](const std::string& label) { return label == entry->label; });
}

Result<Window> WebView::window() const {
  if (core_->windows().find(window_) == nullptr) {
    return Error{"the web view's window is gone"};
  }
  return Window(*core_, window_);
}

Result<void> WebView::set_zoom(double factor) const {
  if (core_->windows().find(window_) != nullptr) {
    core_->backend().set_zoom(window_, factor);
  }
  return {};
}

Result<void> WebView::reload() const {
  if (core_->windows().find(window_) != nullptr) {
    core_->reload(window_);
  }
  return {};
}

Result<Url> WebView::url() const {
  if (core_->windows().find(window_) == nullptr) {
    return Error{"the web view is gone"};
  }
  const auto address = core_->backend().current_url(window_);
  if (!address) {
    return Error{"the web view has no address"};
  }
  return Url::parse_absolute(*address);
}

std::optional<WebView> App::webview(std::string_view label) const {
  const WindowStore::Entry* entry = core_->windows().find_by_webview(label);
  if (entry == nullptr) {
    return std::nullopt;
  }
  return WebView(*core_, entry->id, std::string(label));
}

}  // namespace mt::shell
