#pragma once

#include <webkit/webkit.h>

#include <functional>

#include "host/navigation/drag_notice.h"

namespace mt::shell::gtk {

// Reports a drag over the web view and says how the host answers it.
using DragHandler = std::function<DragAnswer(DragNotice notice)>;

// Takes every drag over `view` away from the engine: the page never sees a drag event, and the
// engine never opens a dropped file. Each enter, motion, drop and leave goes to `handler`.
void take_over_drops(WebKitWebView* view, DragHandler handler);

// Forgets the handler; drags over `view` are still taken, and go nowhere.
void release_drops(WebKitWebView* view);

}  // namespace mt::shell::gtk
