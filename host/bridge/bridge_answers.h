#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/bridge/command_access.h"
#include "host/bridge/http_message.h"

// How the host's answers look on each transport.
namespace mt {

// OPTIONS on the command scheme.
HttpResponse preflight_response();
// Any method but POST and OPTIONS.
HttpResponse method_not_allowed_response();
// A request the host cannot read, or one whose web view is gone.
HttpResponse server_error_response(std::string_view message);
HttpResponse command_response(const CommandAnswer& answer);

// A script that runs the page's callback `callback` with `value`.
std::string callback_script(std::uint32_t callback, const CommandValue& value);
// A script that writes `message` to the page's console as an error.
std::string console_error_script(std::string_view message);

// JSON text that is also a valid JavaScript expression, whatever bytes the value holds.
std::string to_script_json(const nlohmann::json& value);

}  // namespace mt
