#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/url.h"
#include "host/dialogs/dialog_flood.h"
#include "host/dialogs/dialog_texts.h"
#include "host/navigation/navigation_policy.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/mnemonic.h"
#include "shell/gtk/question_window.h"

// The page's dialogs under the rule against floods, the file chooser of an upload field, and
// printing.

namespace mt::shell::gtk {
namespace {

struct Watch {
  WebKitWebView* view;
  GtkWindow* window;
  std::string application_name;
  Origin application;
  DialogFlood flood;
  // The web view's children: the engine shows its dialog as one more of them, and takes it away
  // when the dialog closes. That is the only sign of the close it gives.
  GListModel* children = nullptr;
  guint children_before = 0;
  bool engine_dialog_shown = false;
  bool engine_dialog_open = false;

  ~Watch() {
    g_signal_handlers_disconnect_by_data(children, this);
    g_object_unref(children);
  }
};

Origin page_origin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  const auto url = Url::parse_absolute(uri == nullptr ? "" : uri);
  return url ? Origin::of(url.value()) : Origin{};
}

// The host's own dialog: one question, the offer to stop the page's dialogs beside it. Cancelled
// when dismissed.
void show_offer(Watch* watch, WebKitScriptDialog* dialog) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // The engine does not say which frame asked: the top document's site stands for it.
  const std::string site =
      dialog_site_line(page_origin(watch->view), watch->application, watch->application_name);
  GtkEntry* entry = type == WEBKIT_SCRIPT_DIALOG_PROMPT ? GTK_ENTRY(gtk_entry_new()) : nullptr;
  const std::string stop_label = mnemonic(kStopDialogsText);
  GtkCheckButton* stop = GTK_CHECK_BUTTON(gtk_check_button_new_with_mnemonic(stop_label.c_str()));
  QuestionWindow& offer = QuestionWindow::open(
      watch->window, site, 12,
      [watch, type, dialog = webkit_script_dialog_ref(dialog), entry, stop](bool accepted) {
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
          webkit_script_dialog_confirm_set_confirmed(dialog, accepted ? TRUE : FALSE);
        } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && accepted) {
          // A prompt given no text gives the page null.
          webkit_script_dialog_prompt_set_text(dialog, gtk_editable_get_text(GTK_EDITABLE(entry)));
        }
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
        watch->flood.closed(DialogFlood::Clock::now(), gtk_check_button_get_active(stop) != FALSE);
      });

  GtkWidget* heading = gtk_label_new(site.c_str());
  gtk_widget_add_css_class(heading, "heading");
  gtk_widget_set_halign(heading, GTK_ALIGN_START);
  offer.add(heading);
  GtkWidget* message = gtk_label_new(webkit_script_dialog_get_message(dialog));
  gtk_label_set_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(message), 60);
  gtk_label_set_selectable(GTK_LABEL(message), TRUE);
  gtk_widget_set_halign(message, GTK_ALIGN_START);
  offer.add(message);
  if (entry != nullptr) {
    const char* default_text = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_editable_set_text(GTK_EDITABLE(entry), default_text == nullptr ? "" : default_text);
    gtk_entry_set_activates_default(entry, TRUE);
    offer.add(GTK_WIDGET(entry));
  }
  offer.add(GTK_WIDGET(stop));

  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) {
    offer.add_button(kCancelText, false);
  }
  GtkWidget* ok = offer.add_button(kOkText, true);
  offer.present(ok, entry != nullptr ? GTK_WIDGET(entry) : ok);
}

void answer_at_once(WebKitScriptDialog* dialog) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const DialogAnswer answer =
      at_once_answer(type == WEBKIT_SCRIPT_DIALOG_CONFIRM  ? DialogKind::confirm
                     : type == WEBKIT_SCRIPT_DIALOG_PROMPT ? DialogKind::prompt
                                                           : DialogKind::alert);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed ? TRUE : FALSE);
  } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && answer.text) {
    webkit_script_dialog_prompt_set_text(dialog, answer.text->c_str());
  }
  // Not closed here: the engine lets go of the dialog right after asking, and answers the page
  // with these values then; closing it inside the question leaves the engine a dialog to let go
  // of that is already gone.
}

gboolean on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  switch (watch->flood.opening(DialogFlood::Clock::now())) {
    case DialogFlood::Treatment::show:
      watch->children_before = g_list_model_get_n_items(watch->children);
      watch->engine_dialog_shown = false;
      watch->engine_dialog_open = true;
      return FALSE;
    case DialogFlood::Treatment::show_with_offer:
      watch->engine_dialog_open = false;
      show_offer(watch, dialog);
      return TRUE;
    case DialogFlood::Treatment::answer_at_once:
      answer_at_once(dialog);
      return TRUE;
  }
  return FALSE;
}

void on_children_changed(GListModel* children, guint /*position*/, guint /*removed*/,
                         guint /*added*/, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  if (!watch->engine_dialog_open) {
    return;
  }
  const guint now_shown = g_list_model_get_n_items(children);
  if (now_shown > watch->children_before) {
    watch->engine_dialog_shown = true;
  } else if (watch->engine_dialog_shown) {
    watch->engine_dialog_open = false;
    watch->flood.closed(DialogFlood::Clock::now(), false);
  }
}

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* watch = static_cast<Watch*>(data);
    watch->flood.new_document();
    watch->engine_dialog_open = false;
  }
}

void free_watch(gpointer data) {
  delete static_cast<Watch*>(data);  // NOLINT(cppcoreguidelines-owning-memory)
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto* request = static_cast<WebKitFileChooserRequest*>(data);
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
      auto* file = G_FILE(g_list_model_get_item(files, i));
      if (char* path = g_file_get_path(file)) {
        paths.emplace_back(path);
        g_free(path);
      }
      g_object_unref(file);
    }
    g_object_unref(files);
  }
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
  } else {
    std::vector<const char*> list;
    list.reserve(paths.size() + 1);
    for (const std::string& path : paths) {
      list.push_back(path.c_str());
    }
    list.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, list.data());
  }
  g_object_unref(request);
  gtk_window_destroy(GTK_WINDOW(dialog));
}

// Lets the person choose files for a page's upload field in a modal dialog over `parent`, and
// hands the choice, or nothing when cancelled, to the engine.
void choose_files(GtkWindow* parent, WebKitFileChooserRequest* request) {
  // This engine does not say whether the field asks for folders, so files are offered.
  const FileChooserOptions options = file_chooser_options(
      webkit_file_chooser_request_get_select_multiple(request) != FALSE, false);
  // The toolkit on these systems has no newer file dialog; the field's accepted types are not
  // applied, so no filter is added.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      std::string(file_chooser_title(options)).c_str(), parent,
      options.folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      mnemonic(kCancelText).c_str(), GTK_RESPONSE_CANCEL, mnemonic(kOpenText).c_str(),
      GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), g_object_ref(request));
  gtk_window_present(GTK_WINDOW(dialog));
}

// Puts the page's alert, confirm and prompt dialogs in `view` under the dialog-flood rule
// (DialogFlood) for as long as the view lives. The engine shows its own dialogs; the host steps
// in only where the rule does: a dialog that offers to stop the page's dialogs is the host's own,
// modal over `window` and titled with the line that names the page's site, and the dialogs of a
// page whose dialogs were stopped are answered at once without being shown. The leave-page
// question (beforeunload) stays the engine's.
void watch_script_dialogs(WebKitWebView* view, GtkWindow* window, std::string application_name,
                          Origin application) {
  auto* watch =
      new Watch{view, window, std::move(application_name), std::move(application), {}};  // NOLINT
  watch->children = gtk_widget_observe_children(GTK_WIDGET(view));
  g_signal_connect(watch->children, "items-changed", G_CALLBACK(&on_children_changed), watch);
  g_signal_connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), watch);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), watch);
  // Freed with the view; its handlers go with it.
  g_object_set_data_full(G_OBJECT(view), "mt-script-dialogs", watch, &free_watch);
}

}  // namespace

void GtkBackend::watch_dialogs(Slot& slot) {
  const AppSettings& settings = core_->settings();
  watch_script_dialogs(slot.view, slot.window, settings.package.name,
                       Origin::of(settings.build.base_page_address));
  g_signal_connect(slot.view, "run-file-chooser", G_CALLBACK(&GtkBackend::on_run_file_chooser),
                   &slot);
  g_signal_connect(slot.view, "print", G_CALLBACK(&GtkBackend::on_print), nullptr);
}

gboolean GtkBackend::on_run_file_chooser(WebKitWebView* /*view*/, WebKitFileChooserRequest* request,
                                         gpointer data) {
  choose_files(static_cast<Slot*>(data)->window, request);
  return TRUE;
}

gboolean GtkBackend::on_print(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                              gpointer /*data*/) {
  return kShowPrintDialog ? FALSE : TRUE;
}

}  // namespace mt::shell::gtk
