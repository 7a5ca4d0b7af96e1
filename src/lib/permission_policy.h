#pragma once

#include "shell/handles.h"
#include "shell/notices.h"

namespace mt {

// Answers a web view's permission request for one kind.
shell::PermissionAnswer permission_hook(shell::WebView webview, shell::PermissionKind kind,
                                        const shell::Origin& origin);

}  // namespace mt
