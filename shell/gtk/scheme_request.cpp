#include "shell/gtk/scheme_request.h"

#include <libsoup/soup.h>

#include "common/text.h"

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

}  // namespace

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

}  // namespace mt::shell::gtk
