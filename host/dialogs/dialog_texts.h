#pragma once

#include <string>
#include <string_view>

#include "common/origin.h"

namespace mt {

// The line above a page's dialog that names who asks: the asking frame's site, so that a page of
// another site cannot pass its question off as the application's. The application's own origin
// is named with the application ("Marvek Tolin (app.example.com) says:"); any other by its host
// alone ("other.example:8443 says:"), with its scheme when that is not https; a frame with no
// host (a sandboxed frame, a data: address) as a page with no address.
std::string dialog_site_line(const Origin& frame, const Origin& application,
                             std::string_view application_name);

// What the sign-in sheet for an HTTP authentication challenge says: its heading names the host,
// its detail the realm the server gave (if any), and after a failed attempt that it failed.
struct SignInTexts {
  std::string heading;
  std::string detail;
};
SignInTexts sign_in_texts(std::string_view host, std::string_view realm, long previous_failures);

// The choice a dialog offers once a page has opened several in quick succession.
inline constexpr std::string_view kStopDialogsText = "Don't show more dialogs from this page";

}  // namespace mt
