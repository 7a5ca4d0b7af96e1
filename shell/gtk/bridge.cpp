#include <libsoup/soup.h>

#include "common/text.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/http_message.h"
#include "host/navigation/app_files.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"

// The command bridge: its script and message channel in every web view, and the schemes the
// engine hands to the host.

namespace mt::shell::gtk {
namespace {

std::string read_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  std::string body;
  if (stream == nullptr) {
    return body;
  }
  // The engine hands over a body it already holds in memory, so reading it here does not block.
  char buffer[64 * 1024];
  gsize read = 0;
  while (g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr) &&
         read > 0) {
    body.append(buffer, read);
  }
  g_object_unref(stream);
  return body;
}

HttpRequest read_scheme_request(WebKitURISchemeRequest* request) {
  HttpRequest read;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  read.method = method == nullptr ? "GET" : method;
  const char* path = webkit_uri_scheme_request_get_path(request);
  read.path = path == nullptr ? "" : path;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      read.headers.push_back({to_lower_ascii(name), value});
    }
  }
  read.body = read_body(request);
  return read;
}

void finish_scheme_request(WebKitURISchemeRequest* request, const HttpResponse& answer) {
  GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const HttpHeader& header : answer.headers) {
    if (header.name == "content-type") {
      webkit_uri_scheme_response_set_content_type(response, header.value.c_str());
    }
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void fail_scheme_request(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

void GtkBackend::register_schemes() {
  if (schemes_registered_) {
    return;
  }
  schemes_registered_ = true;
  WebKitWebContext* context = context_;
  webkit_web_context_register_uri_scheme(context, std::string(bridge_names::kAppFileScheme).c_str(),
                                         &GtkBackend::on_app_file_request, this, nullptr);
  const std::string scheme(bridge_names::kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &GtkBackend::on_command_request,
                                         this, nullptr);
  // Without this, a page's fetch on the scheme fails before it reaches the handler. The engine
  // sends no preflight for it, so the host decides everything from the request itself.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

// The bridge script in every top-level document before its own scripts, never in frames, and the
// native message channel beside it.
void GtkBackend::add_command_bridge(Slot& slot) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(slot.view);
  WebKitUserScript* user_script =
      webkit_user_script_new(core_->page_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  webkit_user_content_manager_register_script_message_handler(
      content, std::string(bridge_names::kMessageHandler).c_str(), nullptr);
  g_signal_connect(content, "script-message-received::ipc",
                   G_CALLBACK(&GtkBackend::on_script_message), &slot);
}

void GtkBackend::on_app_file_request(WebKitURISchemeRequest* request, gpointer self) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  finish_scheme_request(request,
                        serve_app_file(static_cast<GtkBackend*>(self)->core_->settings().assets,
                                       path == nullptr ? "" : path));
}

void GtkBackend::on_command_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  const Slot* slot = backend->find(webkit_uri_scheme_request_get_web_view(request));
  const auto answer = backend->core_->scheme_request(
      slot == nullptr ? std::nullopt : std::optional<WindowId>(slot->id),
      read_scheme_request(request));
  if (answer) {
    finish_scheme_request(request, *answer);
  } else {
    // No answer reaches the page, but the request must still end: the engine keeps every
    // unfinished request, about 14 KB each, for as long as its document lives, so a page could
    // otherwise grow the host's memory without bound.
    fail_scheme_request(request);
  }
}

void GtkBackend::on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                   gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  gchar* text = jsc_value_to_string(message);
  // WebKitGTK does not say which frame sent the message, so every message, a frame's too, goes
  // with the top document's committed address; the bridge reads it only once the key matches.
  Core& core = *slot->backend->core_;
  const auto script =
      core.script_message(slot->id, text == nullptr ? "" : text, core.committed_address(slot->id));
  g_free(text);
  if (script) {
    slot->backend->run_script(slot->id, *script);
  }
}

}  // namespace mt::shell::gtk
