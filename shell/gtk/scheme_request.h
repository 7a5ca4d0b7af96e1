#pragma once

#include <webkit/webkit.h>

#include "host/bridge/http_message.h"

namespace mt::shell::gtk {

// The engine's request on a custom scheme in portable form: method, path, headers, body.
HttpRequest read_scheme_request(WebKitURISchemeRequest* request);

// Answers `request` with `response`.
void finish_scheme_request(WebKitURISchemeRequest* request, const HttpResponse& response);

// Ends `request` as a failed load, which tells the page nothing but that it failed.
void fail_scheme_request(WebKitURISchemeRequest* request);

}  // namespace mt::shell::gtk
