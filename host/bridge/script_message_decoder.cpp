#include "host/bridge/script_message_decoder.h"

#include <limits>
#include <string>

#include "common/text.h"

namespace mt {
namespace {

using nlohmann::json;

Result<std::string> string_field(const json& message, const char* name) {
  const auto it = message.find(name);
  if (it == message.end() || !it->is_string()) {
    return Error{std::string("message field ") + name + " must be a string"};
  }
  return it->get<std::string>();
}

Result<std::uint32_t> callback_field(const json& message, const char* name) {
  const auto it = message.find(name);
  if (it == message.end() || !it->is_number_unsigned() ||
      it->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return Error{std::string("message field ") + name + " must be a callback number"};
  }
  return static_cast<std::uint32_t>(it->get<std::uint64_t>());
}

// The extra headers that the page's options carry, as text pairs.
Result<HttpHeaders> option_headers(const json& message) {
  HttpHeaders headers;
  const auto options = message.find("options");
  if (options == message.end() || options->is_null()) {
    return headers;
  }
  if (!options->is_object()) {
    return Error{"message field options must be an object"};
  }
  const auto given = options->find("headers");
  if (given == options->end() || given->is_null()) {
    return headers;
  }
  if (!given->is_object()) {
    return Error{"message option headers must be an object"};
  }
  for (const auto& [name, value] : given->items()) {
    if (!value.is_string()) {
      return Error{"message option headers must have string values"};
    }
    headers.push_back({to_lower_ascii(name), value.get<std::string>()});
  }
  return headers;
}

}  // namespace

Result<CommandRequest> decode_script_message(std::string_view message, const Url& origin) {
  json parsed;
  try {
    parsed = json::parse(message);
  } catch (const json::exception& error) {
    return Error{error.what()};
  }
  if (!parsed.is_object()) {
    return Error{"message must be a JSON object"};
  }
  CommandRequest request;
  auto command = string_field(parsed, "command");
  if (!command) {
    return command.error();
  }
  auto key = string_field(parsed, "key");
  if (!key) {
    return key.error();
  }
  auto success = callback_field(parsed, "success");
  if (!success) {
    return success.error();
  }
  auto failure = callback_field(parsed, "failure");
  if (!failure) {
    return failure.error();
  }
  auto headers = option_headers(parsed);
  if (!headers) {
    return headers.error();
  }
  request.command = std::move(command.value());
  request.key = std::move(key.value());
  request.success_callback = success.value();
  request.error_callback = failure.value();
  request.headers = std::move(headers.value());
  request.origin = origin;
  const auto arguments = parsed.find("arguments");
  request.arguments = arguments == parsed.end() ? json::object() : std::move(*arguments);
  return request;
}

}  // namespace mt
