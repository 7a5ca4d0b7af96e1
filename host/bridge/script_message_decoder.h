#pragma once

#include <string_view>

#include "common/result.h"
#include "common/url.h"
#include "host/bridge/command_request.h"

namespace mt {

// Reads a message from the native message channel: one JSON text sent by the page at `origin`.
// The error is the message that the page's console is given.
Result<CommandRequest> decode_script_message(std::string_view message, const Url& origin);

}  // namespace mt
