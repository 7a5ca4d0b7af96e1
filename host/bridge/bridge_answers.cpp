#include "host/bridge/bridge_answers.h"

#include "host/bridge/bridge_names.h"

namespace mt {
namespace {

using nlohmann::json;

// Every answer may be read by a page of any origin, result header included.
HttpResponse cross_origin_response(int status) {
  HttpResponse response;
  response.status = status;
  response.headers = {{"access-control-allow-origin", "*"},
                      {"access-control-expose-headers", std::string(bridge_names::kResultHeader)}};
  return response;
}

json bytes_as_numbers(const Bytes& bytes) {
  json numbers = json::array();
  for (const char byte : bytes.data) {
    numbers.push_back(static_cast<unsigned char>(byte));
  }
  return numbers;
}

}  // namespace

std::string to_script_json(const json& value) {
  // ASCII only: no raw line separators, and invalid UTF-8 in page-supplied text cannot throw.
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

HttpResponse preflight_response() {
  HttpResponse response = cross_origin_response(200);
  response.headers.push_back({"access-control-allow-headers", "*"});
  return response;
}

HttpResponse method_not_allowed_response() {
  HttpResponse response = cross_origin_response(405);
  response.headers.push_back({"content-type", "text/plain"});
  response.body = "only POST and OPTIONS are allowed";
  return response;
}

HttpResponse server_error_response(std::string_view message) {
  HttpResponse response = cross_origin_response(500);
  response.headers.push_back({"content-type", "text/plain"});
  response.body = message;
  return response;
}

HttpResponse command_response(const CommandAnswer& answer) {
  HttpResponse response = cross_origin_response(200);
  response.headers.push_back(
      {std::string(bridge_names::kResultHeader), answer.ok ? "ok" : "error"});
  if (const auto* bytes = std::get_if<Bytes>(&answer.value); bytes && answer.ok) {
    response.headers.push_back({"content-type", "application/octet-stream"});
    response.body = bytes->data;
    return response;
  }
  response.headers.push_back({"content-type", "application/json"});
  response.body = std::holds_alternative<Bytes>(answer.value)
                      ? to_script_json(bytes_as_numbers(std::get<Bytes>(answer.value)))
                      : to_script_json(std::get<json>(answer.value));
  return response;
}

std::string callback_script(std::uint32_t callback, const CommandValue& value) {
  const std::string argument = std::holds_alternative<Bytes>(value)
                                   ? to_script_json(bytes_as_numbers(std::get<Bytes>(value)))
                                   : to_script_json(std::get<json>(value));
  return "window." + std::string(bridge_names::kNamespace) + ".callbacks.run(" +
         std::to_string(callback) + ", " + argument + ");";
}

std::string console_error_script(std::string_view message) {
  return "console.error(" + to_script_json(json(std::string(message))) + ");";
}

}  // namespace mt
