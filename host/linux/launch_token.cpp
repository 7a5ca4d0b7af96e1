#include "host/linux/launch_token.h"

namespace mt::host {

std::optional<std::string> startup_id_to_set(std::optional<std::string_view> activation_token,
                                             std::optional<std::string_view> startup_id) {
  if ((startup_id && !startup_id->empty()) || !activation_token || activation_token->empty()) {
    return std::nullopt;
  }
  return std::string(*activation_token);
}

}  // namespace mt::host
