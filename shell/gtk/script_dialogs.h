#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "common/origin.h"

namespace mt::shell::gtk {

// Puts the page's alert, confirm and prompt dialogs in `view` under the dialog-flood rule
// (DialogFlood) for as long as the view lives. The engine shows its own dialogs; the host steps
// in only where the rule does: a dialog that offers to stop the page's dialogs is the host's own,
// modal over `window` and titled with the line that names the page's site, and the dialogs of a
// page whose dialogs were stopped are answered at once without being shown. The leave-page question
// (beforeunload) stays the engine's.
void watch_script_dialogs(WebKitWebView* view, GtkWindow* window, std::string application_name,
                          Origin application);

}  // namespace mt::shell::gtk
