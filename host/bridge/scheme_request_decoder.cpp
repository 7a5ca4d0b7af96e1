#include "host/bridge/scheme_request_decoder.h"

#include <string>

#include "common/text.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/json_syntax.h"

namespace mt {
namespace {

// A header value that is not UTF-8 cannot be read as text.
Result<std::string> text_header(const HttpHeaders& headers, std::string_view name,
                                std::string_view missing, std::string_view not_text) {
  const std::string* value = find_header(headers, name);
  if (value == nullptr) {
    return Error{std::string(missing)};
  }
  if (!is_valid_utf8(*value)) {
    return Error{std::string(not_text)};
  }
  return *value;
}

Result<std::uint32_t> callback_header(const HttpHeaders& headers, std::string_view name,
                                      std::string_view label) {
  const std::string label_text(label);
  auto value = text_header(headers, name, "missing " + label_text + " header",
                           label_text + " header value must be a string");
  if (!value) {
    return value.error();
  }
  const auto number = parse_decimal_u32(value.value());
  if (!number) {
    return Error{label_text + " header value must be a decimal number"};
  }
  return *number;
}

// The media type without its parameters, in lower case.
std::string media_type_essence(std::string_view content_type) {
  return to_lower_ascii(trim_http_whitespace(content_type.substr(0, content_type.find(';'))));
}

// Arguments may be any bytes, or JSON text. The JSON is checked, not built: nothing reads it.
Result<void> check_arguments(const std::string& essence, std::string_view body) {
  if (essence == "application/octet-stream") {
    return {};
  }
  if (essence != "application/json") {
    return Error{"content type " + essence + " is not implemented"};
  }
  return check_json_syntax(body);
}

}  // namespace

Result<CommandRequest> decode_scheme_request(HttpRequest request) {
  using namespace bridge_names;
  CommandRequest decoded;
  auto key = text_header(request.headers, kKeyHeader, "missing bridge key header",
                         "bridge key header value must be a string");
  if (!key) {
    return key.error();
  }
  decoded.key = std::move(key.value());

  auto origin = text_header(request.headers, "origin", "missing Origin header",
                            "Origin header value must be a string");
  if (!origin) {
    return origin.error();
  }
  auto origin_url = Url::parse_absolute(origin.value());
  if (!origin_url) {
    return Error{"Origin header is not a valid URL"};
  }
  decoded.origin = std::move(origin_url.value());

  auto success = callback_header(request.headers, kSuccessHeader, "callback");
  if (!success) {
    return success.error();
  }
  auto failure = callback_header(request.headers, kErrorHeader, "error callback");
  if (!failure) {
    return failure.error();
  }
  decoded.success_callback = success.value();
  decoded.error_callback = failure.value();

  const std::string* content_type = find_header(request.headers, "content-type");
  if (content_type == nullptr || !is_valid_utf8(*content_type)) {
    return Error{"unknown content type"};
  }
  if (auto checked = check_arguments(media_type_essence(*content_type), request.body); !checked) {
    return checked.error();
  }
  decoded.command =
      percent_decode(request.path.starts_with('/') ? request.path.substr(1) : request.path);
  decoded.headers = std::move(request.headers);
  return decoded;
}

}  // namespace mt
