// The message channel decoder on untrusted messages. The input's first line is the address of
// the sending page (a fixed one when it is not a URL); the rest is the message.

#include "common/text.h"
#include "common/url.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/script_message_decoder.h"

namespace {

using nlohmann::json;

void check_decoded(std::string_view message, const mt::Url& origin,
                   const mt::CommandRequest& decoded) {
  const json parsed = json::parse(message, nullptr, false);
  MT_FUZZ_CHECK(parsed.is_object());
  MT_FUZZ_CHECK(decoded.origin == origin);
  MT_FUZZ_CHECK(parsed.at("command") == decoded.command);
  MT_FUZZ_CHECK(parsed.at("key") == decoded.key);
  MT_FUZZ_CHECK(parsed.at("success") == decoded.success_callback);
  MT_FUZZ_CHECK(parsed.at("failure") == decoded.error_callback);

  // Arguments arrive as JSON, never as raw bytes; a message without them has an empty object.
  const auto* arguments = std::get_if<json>(&decoded.arguments);
  MT_FUZZ_CHECK(arguments != nullptr);
  MT_FUZZ_CHECK(*arguments ==
                (parsed.contains("arguments") ? parsed["arguments"] : json::object()));
  mt::fuzz::check_script_json(*arguments);

  for (const mt::HttpHeader& header : decoded.headers) {
    MT_FUZZ_CHECK(header.name == mt::to_lower_ascii(header.name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = mt::fuzz::as_text(data, size);
  const std::string_view origin_line = mt::fuzz::take_line(text);
  auto given = mt::Url::parse_absolute(origin_line);
  const mt::Url origin =
      given.ok() ? given.value() : mt::Url::parse_absolute("https://localhost:8443/").value();

  const auto first = mt::decode_script_message(text, origin);
  const auto second = mt::decode_script_message(text, origin);
  MT_FUZZ_CHECK(mt::fuzz::same_result(first, second));
  if (first.ok()) {
    check_decoded(text, origin, first.value());
  } else {
    // The message goes to the page's console: it must say something.
    MT_FUZZ_CHECK(!first.error().message.empty());
  }
  return 0;
}
