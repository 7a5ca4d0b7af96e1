/*
 * Answers a page's upload field with a modal GTK dialog. choose_files builds and presents the
 * dialog and returns without waiting; on_response later passes the local paths, or a cancellation,
 * to the engine's request. The request travels between the two as signal data, kept alive by its
 * own reference.
 */
#include "shell/gtk/file_chooser.h"

#include <string>
#include <vector>

#include "host/navigation/navigation_policy.h"

namespace mt::shell::gtk {
namespace {

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto* request = static_cast<WebKitFileChooserRequest*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
      auto* file = G_FILE(g_list_model_get_item(files, i));
      // A file without a local path, such as one on some remote locations, gives null and is left
      // out.
      if (char* path = g_file_get_path(file)) {
        paths.emplace_back(path);
        g_free(path);
      }
      g_object_unref(file);
    }
    g_object_unref(files);
  }
  // Covers Cancel, closing the dialog and a choice with no local path alike: the request is still
  // answered.
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
  } else {
    // The engine takes a null-terminated array, so two paths make three entries. The pointers
    // borrow from `paths`, which must stay unchanged until the call returns.
    std::vector<const char*> list;
    list.reserve(paths.size() + 1);
    for (const std::string& path : paths) {
      list.push_back(path.c_str());
    }
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
  }
  // Gives back the reference taken in choose_files; the request must not be used after this.
  g_object_unref(request);
  // A GTK 4 dialog does not close itself on a response.
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

void choose_files(GtkWindow* parent, WebKitFileChooserRequest* request) {
  // This engine does not say whether the field asks for folders, so files are offered.
  const FileChooserOptions options = file_chooser_options(
      webkit_file_chooser_request_get_select_multiple(request) != FALSE, false);
  // The toolkit on these systems has no newer file dialog; the field's accepted types are not
  // applied, so no filter is added.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      options.multiple ? "Choose Files" : "Choose a File", parent,
      options.folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // The reference keeps the request alive after the engine's signal handler has returned, until
  // on_response releases it.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), g_object_ref(request));
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace mt::shell::gtk
