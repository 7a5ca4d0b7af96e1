#include "src/lib/permission_policy.h"

#include "settings/build_inputs.h"

namespace mt {

shell::PermissionAnswer permission_hook(shell::WebView /*webview*/, shell::PermissionKind kind,
                                        const Origin& origin) {
  const auto app_address = Url::parse_absolute(compiled_build_inputs().web_app_address);
  if (!app_address || !same_origin(origin, Origin::of(app_address.value()))) {
    return shell::PermissionAnswer::defer;
  }
  return static_cast<unsigned>(kind) <= 2 ? shell::PermissionAnswer::allow
                                          : shell::PermissionAnswer::defer;
}

}  // namespace mt
