#include "src/lib/permission_policy.h"

namespace mt {

// Until the media-capture policy lands, every request gets the default answer.
shell::PermissionAnswer permission_hook(shell::WebView /*webview*/, shell::PermissionKind /*kind*/,
                                        const shell::Origin& /*origin*/) {
  return shell::PermissionAnswer::defer;
}

}  // namespace mt
