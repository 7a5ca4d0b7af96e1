#pragma once

#include "common/result.h"
#include "host/bridge/command_request.h"
#include "host/bridge/http_message.h"

namespace mt {

// Reads a POST on the command scheme. The error is the message of the status-500 answer.
Result<CommandRequest> decode_scheme_request(HttpRequest request);

}  // namespace mt
