#include "host/navigation/navigation_policy.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"

// The engine's load callbacks, each reported to the core as the event it is, and the loads the
// core asks for.
namespace mt::shell::gtk {
namespace {

std::string text_or_empty(const char* text) {
  return text == nullptr ? std::string() : std::string(text);
}

std::vector<std::uint8_t> der_of(GTlsCertificate* certificate) {
  GByteArray* bytes = nullptr;
  g_object_get(certificate, "certificate", &bytes, nullptr);
  if (bytes == nullptr) {
    return {};
  }
  std::vector<std::uint8_t> der(bytes->data, bytes->data + bytes->len);
  g_byte_array_unref(bytes);
  return der;
}

}  // namespace

void GtkBackend::watch_loads(Slot& slot) {
  WebKitWebView* view = slot.view;
  g_signal_connect(view, "load-changed", G_CALLBACK(&GtkBackend::on_load_changed), &slot);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(&GtkBackend::on_tls_error),
                   &slot);
  g_signal_connect(view, "load-failed", G_CALLBACK(&GtkBackend::on_load_failed), &slot);
  g_signal_connect(view, "notify::estimated-load-progress",
                   G_CALLBACK(&GtkBackend::on_load_progress), &slot);
  g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkBackend::on_decide_policy), &slot);
  g_signal_connect(view, "web-process-terminated",
                   G_CALLBACK(&GtkBackend::on_web_process_terminated), &slot);
}

EngineAnswer GtkBackend::report(const Slot& slot, const EngineEvent& event) {
  return core_->engine_event(slot.id, event, Core::Clock::now());
}

// A redirect is no event of its own: the load it continues began already.
void GtkBackend::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      slot->backend->report(*slot, LoadBegan{text_or_empty(webkit_web_view_get_uri(view))});
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
    case WEBKIT_LOAD_COMMITTED: {
      // The host's page is a document at about:blank while the engine reports the address it
      // stands for.
      WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
      const char* document = resource == nullptr ? nullptr : webkit_web_resource_get_uri(resource);
      const bool blank = g_strcmp0(document, "about:blank") == 0;
      slot->backend->report(
          *slot, LoadCommitted{blank ? "about:blank" : text_or_empty(webkit_web_view_get_uri(view)),
                               blank});
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      slot->backend->report(*slot, LoadFinished{});
      break;
  }
}

gboolean GtkBackend::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent event, const char* uri,
                                    GError* error, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  const EngineAnswer answer = slot->backend->report(
      *slot, LoadFailed{LoadEngine::gtk, g_quark_to_string(error->domain), error->code,
                        text_or_empty(uri), error->message, event != WEBKIT_LOAD_STARTED});
  return answer == EngineAnswer::handled ? TRUE : FALSE;
}

gboolean GtkBackend::on_tls_error(WebKitWebView* /*view*/, const char* uri,
                                  GTlsCertificate* certificate, GTlsCertificateFlags /*errors*/,
                                  gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  const EngineAnswer answer =
      slot->backend->report(*slot, CertificateRefused{text_or_empty(uri), der_of(certificate)});
  return answer == EngineAnswer::handled ? TRUE : FALSE;
}

gboolean GtkBackend::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitURIRequest* request = webkit_navigation_action_get_request(
          webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      // The engine asks alike for the main frame and for a frame in its page, and its action
      // names neither: the core learns whose it was from the main frame's load.
      slot->backend->report(
          *slot, NavigationAsked{text_or_empty(webkit_uri_request_get_uri(request)),
                                 text_or_empty(webkit_uri_request_get_http_method(request)),
                                 NavigationFrame::unknown});
      // A download link cannot be told from an ordinary one here; downloads are stopped where
      // they surface instead, as the network session starts them.
      if (decide_navigation(false) == NavigationDecision::allow) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      static_assert(!kWebViewForNewWindow, "this backend makes no web view for a new window");
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (kShowEveryResponse) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
  }
  return FALSE;
}

void GtkBackend::on_web_process_terminated(WebKitWebView* /*view*/,
                                           WebKitWebProcessTerminationReason /*reason*/,
                                           gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->backend->report(*slot, ContentProcessEnded{});
}

void GtkBackend::on_load_progress(WebKitWebView* view, GParamSpec* /*property*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  // The line comes with the rest of the window, after the first load was asked for.
  if (slot->progress_line != nullptr && gtk_widget_get_visible(GTK_WIDGET(slot->progress_line))) {
    gtk_progress_bar_set_fraction(slot->progress_line,
                                  webkit_web_view_get_estimated_load_progress(view));
  }
}

void GtkBackend::show_progress_line(WindowId id, bool shown) {
  Slot* slot = find(id);
  if (slot == nullptr || slot->progress_line == nullptr) {
    return;
  }
  if (shown) {
    gtk_progress_bar_set_fraction(slot->progress_line,
                                  webkit_web_view_get_estimated_load_progress(slot->view));
  }
  gtk_widget_set_visible(GTK_WIDGET(slot->progress_line), shown ? TRUE : FALSE);
}

void GtkBackend::reload(WindowId id) {
  if (Slot* slot = find(id)) {
    webkit_web_view_reload(slot->view);
  }
}

// The page stands in for the address in the history, as the engine's error pages do: going back
// or forward to it, or reloading it, requests that address. Its own document is about:blank.
void GtkBackend::show_host_page(WindowId id, const std::string& html,
                                const std::string& stands_for) {
  if (Slot* slot = find(id)) {
    webkit_web_view_load_alternate_html(slot->view, html.c_str(), stands_for.c_str(), nullptr);
  }
}

void GtkBackend::run_script(WindowId id, const std::string& script) {
  if (Slot* slot = find(id)) {
    webkit_web_view_evaluate_javascript(slot->view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

void GtkBackend::load(WindowId id, const std::string& address) {
  if (Slot* slot = find(id)) {
    webkit_web_view_load_uri(slot->view, address.c_str());
  }
}

}  // namespace mt::shell::gtk
