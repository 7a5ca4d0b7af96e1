#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mt::host {

// A launch handed to the running process carries the token its launcher gave it for bringing a
// window forward, which Wayland launchers pass as XDG_ACTIVATION_TOKEN and older ones as
// DESKTOP_STARTUP_ID, the only one the toolkit (GTK 4.8) reads itself. The startup id the toolkit
// must be given to pass the token on: the activation token, when the toolkit has no id of its own.
std::optional<std::string> startup_id_to_set(std::optional<std::string_view> activation_token,
                                             std::optional<std::string_view> startup_id);

}  // namespace mt::host
