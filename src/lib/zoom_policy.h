#pragma once

#include "common/result.h"
#include "shell/handles.h"
#include "shell/notices.h"

namespace mt {

// Every page is laid out and drawn at 125 %.
inline constexpr double kPageZoom = 1.25;

// Sets the zoom on the main web view as soon as it exists. Always succeeds.
Result<void> zoom_setup_hook(shell::App& app);

// Sets the zoom again on every page-load notice of any web view.
void zoom_page_load_hook(shell::WebView& webview, const shell::PageLoadNotice& notice);

}  // namespace mt
