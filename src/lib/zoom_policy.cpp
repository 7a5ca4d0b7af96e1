#include "src/lib/zoom_policy.h"

namespace mt {

Result<void> zoom_setup_hook(shell::App& app) {
  const auto webview = app.webview("main");
  if (!webview) {
    return {};
  }
  const auto window = webview->window();
  if (!window || !window.value().is_webview_window()) {
    return {};
  }
  static_cast<void>(webview->set_zoom(kPageZoom));
  return {};
}

void zoom_page_load_hook(shell::WebView& webview, const shell::PageLoadNotice& /*notice*/) {
  static_cast<void>(webview.set_zoom(kPageZoom));
}

}  // namespace mt
