#pragma once

#include <string_view>

#include "host/bridge/http_message.h"
#include "settings/app_settings.h"

namespace mt {

// The answer to a request for `path` on the application-file scheme: the packaged file, or
// 404 when there is no such file (this application packages none).
HttpResponse serve_app_file(const WebAssets& assets, std::string_view path);

}  // namespace mt
