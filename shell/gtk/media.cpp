#include <functional>
#include <string>

#include "common/origin.h"
#include "host/dialogs/dialog_texts.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/mnemonic.h"
#include "shell/media_capture.h"

// Camera and microphone: the engine's question goes to the core, and the host asks the person
// where the core says the engine's own question would come, since this engine has none.

namespace mt::shell::gtk {
namespace {

struct Question {
  GtkWindow* window;
  std::function<void(bool)> answer;
  bool answered = false;

  void give(bool allowed) {
    if (!answered) {
      answered = true;
      answer(allowed);
    }
  }
};

void on_allow(GtkButton* /*button*/, gpointer data) {
  auto* question = static_cast<Question*>(data);
  question->give(true);
  gtk_window_destroy(question->window);
}

void on_deny(GtkButton* /*button*/, gpointer data) {
  auto* question = static_cast<Question*>(data);
  question->give(false);
  gtk_window_destroy(question->window);
}

// Every way the window can end, the title-bar button and the parent's closing included, comes
// through here; a question not answered by then is denied.
void on_destroy(GtkWidget* /*window*/, gpointer data) {
  auto* question = static_cast<Question*>(data);
  question->give(false);
  delete question;  // NOLINT(cppcoreguidelines-owning-memory): owned by the window's lifetime
}

GtkWidget* button(const char* label, GCallback clicked, Question* question) {
  GtkWidget* widget = gtk_button_new_with_mnemonic(label);
  g_signal_connect(widget, "clicked", clicked, question);
  return widget;
}

// Asks the person, in a modal window over `parent`, whether to allow what `question_text` says.
// Calls `answer` exactly once: true for Allow; false for Deny, for closing the question, and for
// the parent window going away first.
void ask_permission(GtkWindow* parent, const std::string& question_text,
                    std::function<void(bool)> answer) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new());
  auto* question = new Question{window, std::move(answer)};  // NOLINT: freed in on_destroy
  gtk_window_set_title(window, std::string(kPermissionQuestionTitle).c_str());
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_transient_for(window, parent);
  // The question belongs to its window: it ends, denied, when that window is destroyed.
  g_signal_connect_object(parent, "destroy", G_CALLBACK(&gtk_window_destroy), window,
                          G_CONNECT_SWAPPED);
  gtk_window_set_resizable(window, FALSE);

  GtkWidget* label = gtk_label_new(question_text.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);

  GtkWidget* deny = button(mnemonic(kDenyText).c_str(), G_CALLBACK(&on_deny), question);
  GtkWidget* allow = button(mnemonic(kAllowText).c_str(), G_CALLBACK(&on_allow), question);
  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_END);
  gtk_box_append(GTK_BOX(buttons), deny);
  gtk_box_append(GTK_BOX(buttons), allow);

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  for (const auto margin : {&gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom,
                            &gtk_widget_set_margin_start, &gtk_widget_set_margin_end}) {
    margin(content, 20);
  }
  gtk_box_append(GTK_BOX(content), label);
  gtk_box_append(GTK_BOX(content), buttons);
  gtk_window_set_child(window, content);

  g_signal_connect(window, "destroy", G_CALLBACK(&on_destroy), question);
  // Escape closes the question, which denies.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_Escape, GdkModifierType{}),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(GTK_WIDGET(window), keys);
  // Deny is where a stray Return lands.
  gtk_window_set_default_widget(window, deny);
  gtk_widget_grab_focus(deny);
  gtk_window_present(window);
}

}  // namespace

void GtkBackend::watch_media(Slot& slot) {
  g_signal_connect(slot.view, "permission-request", G_CALLBACK(&GtkBackend::on_permission_request),
                   &slot);
}

gboolean GtkBackend::on_permission_request(WebKitWebView* /*view*/,
                                           WebKitPermissionRequest* request, gpointer data) {
  // Only media capture is the host's to decide; the engine answers every other kind itself.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    return FALSE;
  }
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const CaptureType type =
      capture_type(webkit_user_media_permission_is_for_audio_device(media) != FALSE,
                   webkit_user_media_permission_is_for_video_device(media) != FALSE,
                   webkit_user_media_permission_is_for_display_device(media) != FALSE);
  // The engine does not say which frame asked. The top-level document's origin stands for the
  // request: a frame of another origin only gets here when that document delegated the device
  // to it with an `allow` attribute.
  auto* slot = static_cast<Slot*>(data);
  Core& core = *slot->backend->core_;
  const auto page = Url::parse_absolute(core.committed_address(slot->id));
  const Origin origin = page ? Origin::of(page.value()) : Origin{};
  switch (core.media_capture_request(slot->id, type, origin)) {
    case PermissionDecision::grant:
      webkit_permission_request_allow(request);
      break;
    case PermissionDecision::deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionDecision::prompt:
      g_object_ref(request);
      ask_permission(slot->window, capture_question(origin, type), [request](bool allowed) {
        if (allowed) {
          webkit_permission_request_allow(request);
        } else {
          webkit_permission_request_deny(request);
        }
        g_object_unref(request);
      });
      break;
  }
  return TRUE;
}

}  // namespace mt::shell::gtk
