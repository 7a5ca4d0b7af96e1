#pragma once

#include <string>
#include <string_view>

#include "common/capture_type.h"
#include "common/origin.h"
#include "host/navigation/navigation_policy.h"

namespace mt {

// The line above a page's dialog that names who asks: the asking frame's site, so that a page of
// another site cannot pass its question off as the application's. The application's own origin
// is named with the application ("Marvek Tolin (app.example.com) says:"); any other by its host
// alone ("other.example:8443 says:"), with its scheme when that is not https; a frame with no
// host (a sandboxed frame, a data: address) as a page with no address.
std::string dialog_site_line(const Origin& frame, const Origin& application,
                             std::string_view application_name);

// A page dialog's buttons: OK, and Cancel for a confirm or a prompt.
inline constexpr std::string_view kOkText = "OK";
inline constexpr std::string_view kCancelText = "Cancel";

// What the sign-in sheet for an HTTP authentication challenge says: its heading names the host,
// its detail the realm the server gave (if any), and after a failed attempt that it failed; then
// its button and the empty fields' placeholders. Cancel is kCancelText.
struct SignInTexts {
  std::string heading;
  std::string detail;
  std::string button = "Sign in";
  std::string user_name = "User name";
  std::string password = "Password";
};
SignInTexts sign_in_texts(std::string_view host, std::string_view realm, long previous_failures);

// The choice a dialog offers once a page has opened several in quick succession.
inline constexpr std::string_view kStopDialogsText = "Don't show more dialogs from this page";

// The question put to the person when a request for the camera or the microphone is left to
// them, naming the origin that asks; the window it is asked in, and its answers.
std::string capture_question(const Origin& origin, CaptureType type);
inline constexpr std::string_view kPermissionQuestionTitle = "Permission request";
inline constexpr std::string_view kAllowText = "Allow";
inline constexpr std::string_view kDenyText = "Deny";

// The file chooser's title, after what the field takes, and its button.
std::string_view file_chooser_title(const FileChooserOptions& options);
inline constexpr std::string_view kOpenText = "Open";

// The About window's title, the same words as the menu item that opens it.
std::string about_window_title(std::string_view application_name);

}  // namespace mt
