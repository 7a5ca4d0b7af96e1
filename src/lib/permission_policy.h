#pragma once

#include "common/origin.h"
#include "shell/handles.h"
#include "shell/notices.h"

namespace mt {

// Pages of the web application's own origin may use the camera and the microphone (and the
// further kind 2) without a question; everything else is left to the default. Keeps no state.
shell::PermissionAnswer permission_hook(shell::WebView webview, shell::PermissionKind kind,
                                        const Origin& origin);

}  // namespace mt
