#include "host/bridge/bridge.h"

#include <array>

#include "common/origin.h"
#include "host/bridge/bridge_answers.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/page_script.h"
#include "host/bridge/scheme_request_decoder.h"
#include "host/bridge/script_message_decoder.h"

namespace mt {
namespace {

// The custom schemes of the web view: pages on them belong to the application.
constexpr std::array<std::string_view, 2> kCustomSchemes = {bridge_names::kScheme,
                                                            bridge_names::kAppFileScheme};

}  // namespace

CommandBridge::CommandBridge(BridgeKey key, Url base_page_address, const GrantSet& grants,
                             std::ostream& diagnostics)
    : key_(key),
      base_page_address_(std::move(base_page_address)),
      grants_(grants),
      diagnostics_(diagnostics),
      page_script_(mt::page_script(key_.text())) {}

CommandOutcome CommandBridge::decide(const CommandRequest& request, const RequestSource& source) {
  const AccessContext context{
      key_,         base_page_address_, kCustomSchemes,      grants_,
      grants_lock_, channel_data_,      source.window_label, source.webview_label};
  CommandOutcome outcome = decide_command(request, context);
  if (std::holds_alternative<WrongKey>(outcome)) {
    // The page learns nothing; the line names neither key.
    diagnostics_ << "ignored a command request with a wrong bridge key from "
                 << Origin::of(request.origin).text() << '\n'
                 << std::flush;
  }
  return outcome;
}

std::optional<HttpResponse> CommandBridge::scheme_request(
    HttpRequest request, const std::optional<RequestSource>& source) {
  if (request.method == "OPTIONS") {
    return preflight_response();
  }
  if (request.method != "POST") {
    return method_not_allowed_response();
  }
  if (!source) {
    return server_error_response("failed to acquire webview reference");
  }
  auto decoded = decode_scheme_request(std::move(request));
  if (!decoded) {
    return server_error_response(decoded.error().message);
  }
  const CommandOutcome outcome = decide(decoded.value(), *source);
  if (const auto* answer = std::get_if<CommandAnswer>(&outcome)) {
    return command_response(*answer);
  }
  return std::nullopt;
}

std::optional<std::string> CommandBridge::script_message(std::string_view message,
                                                         const Url& origin,
                                                         const RequestSource& source) {
  auto decoded = decode_script_message(message, origin);
  if (!decoded) {
    return console_error_script(decoded.error().message);
  }
  const CommandOutcome outcome = decide(decoded.value(), source);
  if (const auto* answer = std::get_if<CommandAnswer>(&outcome)) {
    const CommandRequest& request = decoded.value();
    return callback_script(answer->ok ? request.success_callback : request.error_callback,
                           answer->value);
  }
  return std::nullopt;
}

}  // namespace mt
