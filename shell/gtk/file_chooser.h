#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace mt::shell::gtk {

// Lets the user choose files for a page's upload field in a modal dialog over `parent`, and
// hands the choice, or nothing when cancelled, to the engine.
void choose_files(GtkWindow* parent, WebKitFileChooserRequest* request);

}  // namespace mt::shell::gtk
