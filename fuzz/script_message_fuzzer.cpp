// The message channel decoder on untrusted messages. The input's first line is the address of
// the sending page (a fixed one when it is not a URL); the rest is the message.
//
// The decoder reads a message where it lies, without building a value; it must decide as a
// reading of the message parsed into a value does, the reference below.

#include <limits>
#include <set>
#include <vector>

#include "common/text.h"
#include "common/url.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/json_syntax.h"
#include "host/bridge/script_message_decoder.h"

namespace {

using nlohmann::json;

struct Reference {
  bool unparsed = false;
  std::string error;
  std::string command;
  std::string key;
  std::uint32_t success = 0;
  std::uint32_t failure = 0;
  mt::HttpHeaders headers;
};

bool callback(const json& message, const char* name, std::uint32_t& number) {
  const auto it = message.find(name);
  if (it == message.end() || !it->is_number_unsigned() ||
      it->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return false;
  }
  number = static_cast<std::uint32_t>(it->get<std::uint64_t>());
  return true;
}

// The message parsed into a value, its members read with the checks in the decoder's order. The
// decoder differs in two ways, both on purpose: of the headers it keeps only the channel header,
// and a header that is not a string fails the message even when a later member of the same name
// is a string, which only the text shows.
Reference reference(std::string_view text) {
  Reference read;
  json message;
  try {
    message = json::parse(text);
  } catch (const json::exception&) {
    read.unparsed = true;
    return read;
  }
  if (!message.is_object()) {
    read.error = "message must be a JSON object";
    return read;
  }
  for (const char* name : {"command", "key"}) {
    const auto it = message.find(name);
    if (it == message.end() || !it->is_string()) {
      read.error = std::string("message field ") + name + " must be a string";
      return read;
    }
    (std::string_view(name) == "command" ? read.command : read.key) = it->get<std::string>();
  }
  if (!callback(message, "success", read.success)) {
    read.error = "message field success must be a callback number";
    return read;
  }
  if (!callback(message, "failure", read.failure)) {
    read.error = "message field failure must be a callback number";
    return read;
  }
  const auto options = message.find("options");
  if (options == message.end() || options->is_null()) {
    return read;
  }
  if (!options->is_object()) {
    read.error = "message field options must be an object";
    return read;
  }
  const auto headers = options->find("headers");
  if (headers == options->end() || headers->is_null()) {
    return read;
  }
  if (!headers->is_object()) {
    read.error = "message option headers must be an object";
    return read;
  }
  for (const auto& [name, value] : headers->items()) {
    if (!value.is_string()) {
      read.error = "message option headers must have string values";
      return read;
    }
    if (read.headers.empty() && mt::to_lower_ascii(name) == mt::bridge_names::kChannelHeader) {
      read.headers.push_back({mt::to_lower_ascii(name), value.get<std::string>()});
    }
  }
  return read;
}

// Whether the headers of the message's last options, as text, repeat a name.
bool header_names_repeat(std::string_view text) {
  struct Names : json::json_sax_t {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
      seen.emplace_back();
      return true;
    }
    bool key(string_t& name) override {
      repeated = repeated || !seen.back().insert(name).second;
      return true;
    }
    bool end_object() override {
      seen.pop_back();
      return true;
    }
    bool start_array(std::size_t) override {
      seen.emplace_back();
      return true;
    }
    bool end_array() override {
      seen.pop_back();
      return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      return false;
    }
    std::vector<std::set<std::string>> seen;
    bool repeated = false;
  } names;
  json::sax_parse(text, &names);
  return names.repeated;
}

void check_against_reference(std::string_view message, const mt::Url& origin,
                             const mt::Result<mt::CommandRequest>& decoded) {
  // The reader's verdict comes first, and a message it refuses gets its words.
  const auto syntax = mt::check_json_syntax(message);
  mt::fuzz::check_json_verdict(message, syntax);
  if (!syntax.ok()) {
    MT_FUZZ_CHECK(!decoded.ok() && decoded.error().message == syntax.error().message);
    return;
  }
  const Reference expected = reference(message);
  if (expected.unparsed) {
    // The library refuses a number too large for a double, which the decoder never reads: there
    // is no value to compare with.
    return;
  }
  if (!expected.error.empty() || !decoded.ok()) {
    const std::string got = decoded.ok() ? std::string() : decoded.error().message;
    // Repeated names are where the decoder is stricter about header values.
    MT_FUZZ_CHECK(got == expected.error ||
                  (got == "message option headers must have string values" &&
                   expected.error.empty() && header_names_repeat(message)));
    return;
  }
  const mt::CommandRequest& request = decoded.value();
  MT_FUZZ_CHECK(request.origin == origin);
  MT_FUZZ_CHECK(request.command == expected.command);
  MT_FUZZ_CHECK(request.key == expected.key);
  MT_FUZZ_CHECK(request.success_callback == expected.success);
  MT_FUZZ_CHECK(request.error_callback == expected.failure);
  MT_FUZZ_CHECK(request.headers == expected.headers);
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
  // The message goes to the page's console: it must say something.
  MT_FUZZ_CHECK(first.ok() || !first.error().message.empty());
  check_against_reference(text, origin, first);
  return 0;
}
