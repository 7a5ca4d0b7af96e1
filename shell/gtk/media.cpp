#include <functional>
#include <string>
#include <utility>

#include "common/origin.h"
#include "host/dialogs/dialog_texts.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/question_window.h"
#include "shell/media_capture.h"

// Camera and microphone: the engine's question goes to the core, and the host asks the person
// where the core says the engine's own question would come, since this engine has none.

namespace mt::shell::gtk {
namespace {

// Asks the person, in a modal window over `parent`, whether to allow what `question_text` says.
// Calls `answer` exactly once: true for Allow; false for Deny, for closing the question, and for
// the parent window going away first.
void ask_permission(GtkWindow* parent, const std::string& question_text,
                    std::function<void(bool)> answer) {
  QuestionWindow& question =
      QuestionWindow::open(parent, std::string(kPermissionQuestionTitle), 16, std::move(answer));
  GtkWidget* label = gtk_label_new(question_text.c_str());
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
  question.add(label);
  GtkWidget* deny = question.add_button(kDenyText, false);
  question.add_button(kAllowText, true);
  // Deny is where a stray Return lands.
  question.present(deny, deny);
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
