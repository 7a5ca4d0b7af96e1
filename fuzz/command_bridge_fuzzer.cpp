// The host's whole answer path on both transports, with a fixed key that the seeds carry.
//
// Input: one flags byte, then the request. Of the flags, bit 0 picks the transport (clear: the
// command scheme, set: the message channel); bit 1 gives the scheme request a source web view;
// bit 2 picks the window and web view labels; bit 3 picks grants with application grants
// present. Higher bits are ignored, so "0" to "?" are the sixteen choices and seeds stay text.
// A scheme request is in read_http_request's form; a message is the sending page's address on
// the first line (a fixed one when it is not a URL), then the message.

#include <algorithm>
#include <array>
#include <sstream>

#include "common/origin.h"
#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/bridge.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/scheme_request_decoder.h"
#include "host/bridge/script_message_decoder.h"

namespace {

using mt::fuzz::printable_ascii;
using nlohmann::json;

// The array is exactly BridgeKey::kBytes long. With the same bytes in each run, a given input
// takes the same path again, and a seed can hold text that matches the key.
constexpr std::array<std::uint8_t, mt::BridgeKey::kBytes> kKeyBytes = {
    'm', 'a', 'r', 'v', 'e', 'k', '-', 't', 'o', 'l', 'i', 'n', '-', 'k', 'e', 'y'};
// Serves both as the address each bridge is built with and as the page address for a message whose
// first line does not parse. The result is unwrapped without a test, so this must stay a valid
// absolute URL.
constexpr std::string_view kBaseAddress = "https://localhost:8443/";

// Built on first use and kept for the whole process, so the bridges and the checks below compare
// against one key.
const mt::BridgeKey& key() {
  static const mt::BridgeKey key = mt::BridgeKey::from_bytes(kKeyBytes);
  return key;
}

mt::Grant grant(std::vector<std::string> windows, std::vector<std::string> webviews,
                std::optional<std::string> origin) {
  return {std::move(windows), std::move(webviews), std::move(origin), {}};
}

// Both sets are built once and returned by reference, so the inputs of one process share them and
// must not change them.
const mt::GrantSet& grants(bool app_grants) {
  static const mt::GrantSet shell_only = [] {
    mt::GrantSet set;
    set.allowed_commands["plugin:window|minimize"] = {grant({"main"}, {}, std::nullopt)};
    set.denied_commands["plugin:window|close"] = {grant({"*"}, {}, std::nullopt)};
    return set;
  }();
  static const mt::GrantSet with_app = [] {
    // Starts from a copy, so shell_only has to be declared first. The close command then stands in
    // both the denied and the allowed map, which puts a request from "main" at that origin under
    // two grants that disagree.
    mt::GrantSet set = shell_only;
    set.allowed_commands["greet"] = {grant({}, {"main"}, "https://*.example.com")};
    set.allowed_commands["plugin:window|close"] = {grant({"main"}, {}, "https://localhost:8443")};
    set.app_grants_present = true;
    return set;
  }();
  return app_grants ? with_app : shell_only;
}

// What one pass through a bridge produced. A transport fills only its own optional and leaves the
// other empty, which lets same_run compare runs of either kind.
struct Run {
  std::optional<mt::HttpResponse> response;
  std::optional<std::string> script;
  std::string diagnostics;
};

bool same_run(const Run& a, const Run& b) {
  // Presence is compared first: once both sides agree, an empty a.response means b's is empty too,
  // and neither is dereferenced.
  const bool same_response = a.response.has_value() == b.response.has_value() &&
                             (!a.response || (a.response->status == b.response->status &&
                                              a.response->headers == b.response->headers &&
                                              a.response->body == b.response->body));
  return same_response && a.script == b.script && a.diagnostics == b.diagnostics;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// An unanswered request leaves one line, which may echo the page's origin but not the key.
void check_diagnostics(const std::string& diagnostics, bool answered, const mt::Url* origin) {
  // Holds both ways: an answered request must leave nothing behind, and an unanswered one must
  // leave something, which also makes back() below valid.
  MT_FUZZ_CHECK(diagnostics.empty() == answered);
  if (answered) {
    return;
  }
  MT_FUZZ_CHECK(std::count(diagnostics.begin(), diagnostics.end(), '\n') == 1);
  // One newline in all, and that one last, means a single finished line.
  MT_FUZZ_CHECK(diagnostics.back() == '\n');
  if (contains(diagnostics, key().text())) {
    MT_FUZZ_CHECK(origin != nullptr && contains(mt::Origin::of(*origin).text(), key().text()));
  }
}

// The key may only come back to a page that sent it.
void check_no_key_leak(std::string_view answer, std::string_view input, bool key_matched) {
  if (contains(answer, key().text())) {
    MT_FUZZ_CHECK(key_matched || contains(input, key().text()));
  }
}

void check_response(const mt::HttpRequest& request, bool has_source,
                    const mt::Result<mt::CommandRequest>& decoded,
                    const mt::HttpResponse& response) {
  // Counted rather than looked up, so that a repeated header fails as well as a missing one.
  int allow_origin = 0;
  for (const mt::HttpHeader& header : response.headers) {
    MT_FUZZ_CHECK(header.name == mt::to_lower_ascii(header.name));
    if (header.name == "access-control-allow-origin") {
      ++allow_origin;
      MT_FUZZ_CHECK(header.value == "*");
    }
  }
  MT_FUZZ_CHECK(allow_origin == 1);

  // The branches below follow an order of precedence: method, then source, then decoding. An
  // OPTIONS request with unusable headers must therefore still get 200, and a GET 405.
  const std::string* result = mt::find_header(response.headers, mt::bridge_names::kResultHeader);
  if (request.method == "OPTIONS") {
    MT_FUZZ_CHECK(response.status == 200 && result == nullptr);
  } else if (request.method != "POST") {
    MT_FUZZ_CHECK(response.status == 405 && result == nullptr);
  } else if (!has_source || !decoded.ok()) {
    MT_FUZZ_CHECK(response.status == 500 && result == nullptr);
    MT_FUZZ_CHECK(!response.body.empty());
    // With a source present, this branch is reached only when decoding failed, so error() is there
    // to read. Without one, decoding may have succeeded, and only a non-empty body is required.
    if (has_source) {
      MT_FUZZ_CHECK(response.body == decoded.error().message);
    }
  } else {
    // A command that fails is still status 200; the result header alone tells "ok" from "error".
    MT_FUZZ_CHECK(response.status == 200);
    MT_FUZZ_CHECK(result != nullptr && (*result == "ok" || *result == "error"));
  }

  const std::string* type = mt::find_header(response.headers, "content-type");
  if (type != nullptr && *type == "application/json") {
    MT_FUZZ_CHECK(printable_ascii(response.body));
    MT_FUZZ_CHECK(json::accept(response.body));
  }
}

void scheme_transport(std::string_view input, bool has_source, const mt::RequestSource& source,
                      const mt::GrantSet& grant_set) {
  const mt::HttpRequest request = mt::fuzz::read_http_request(input);
  // Each call builds a new bridge and stream, so the second run cannot depend on state left by the
  // first. The diagnostics are read after the request has been handled.
  const auto answer = [&] {
    std::ostringstream diagnostics;
    mt::CommandBridge bridge(key(), mt::Url::parse_absolute(kBaseAddress).value(), grant_set,
                             diagnostics);
    Run run;
    run.response =
        bridge.scheme_request(request, has_source ? std::optional(source) : std::nullopt);
    run.diagnostics = diagnostics.str();
    return run;
  };
  const Run run = answer();
  MT_FUZZ_CHECK(same_run(run, answer()));

  const auto decoded = mt::decode_scheme_request(request);
  const bool reaches_key_check = request.method == "POST" && has_source && decoded.ok();
  const bool key_matched = reaches_key_check && key().matches(decoded.value().key);
  // Silence is allowed only for a request that got as far as the key and did not match. A GET is
  // answered whatever its key; a decodable POST with a source and a wrong key is not.
  MT_FUZZ_CHECK(run.response.has_value() == (!reaches_key_check || key_matched));
  check_diagnostics(run.diagnostics, run.response.has_value(),
                    decoded.ok() ? &decoded.value().origin : nullptr);
  if (!run.response) {
    return;
  }
  check_response(request, has_source, decoded, *run.response);
  // Headers and body go into one text so that the key is looked for in all of the answer.
  std::string all_headers;
  for (const mt::HttpHeader& header : run.response->headers) {
    all_headers += header.name + ": " + header.value + "\n";
  }
  check_no_key_leak(all_headers + run.response->body, input, key_matched);
}

// "<prefix><callback>, <JSON>);" with the callback one of the request's two.
void check_callback_script(const std::string& script, const mt::CommandRequest& request) {
  const std::string prefix =
      "window." + std::string(mt::bridge_names::kNamespace) + ".callbacks.run(";
  MT_FUZZ_CHECK(script.starts_with(prefix));
  MT_FUZZ_CHECK(script.ends_with(");"));
  // The prefix ends in "(" and the suffix is ");", so they cannot overlap and the length cannot
  // wrap. A call ending in "run(7, null);" leaves "7, null".
  const std::string_view rest =
      std::string_view(script).substr(prefix.size(), script.size() - prefix.size() - 2);
  // The first ", " is the separator, since a decimal number holds none; later ones belong to the
  // JSON argument.
  const auto comma = rest.find(", ");
  MT_FUZZ_CHECK(comma != std::string_view::npos);
  const auto callback = mt::parse_decimal_u32(rest.substr(0, comma));
  MT_FUZZ_CHECK(callback == request.success_callback || callback == request.error_callback);
  const std::string_view argument = rest.substr(comma + 2);
  MT_FUZZ_CHECK(printable_ascii(argument));
  MT_FUZZ_CHECK(json::accept(argument));
}

void check_console_script(const std::string& script, const std::string& message) {
  MT_FUZZ_CHECK(script.starts_with("console.error("));
  MT_FUZZ_CHECK(script.ends_with(");"));
  // 14 is the length of "console.error(" and 2 that of ");". A script of 21 characters,
  // console.error("bad"); leaves the 5 characters of the quoted string.
  const std::string_view argument = std::string_view(script).substr(14, script.size() - 14 - 2);
  MT_FUZZ_CHECK(printable_ascii(argument));
  // With exceptions off, bad JSON gives a discarded value, which then fails the is_string check by
  // name.
  const json parsed = json::parse(argument, nullptr, false);
  MT_FUZZ_CHECK(parsed.is_string());
  // A JSON string cannot carry bytes that are not UTF-8 unchanged, so equality is asked only of
  // valid text.
  if (mt::is_valid_utf8(message)) {
    MT_FUZZ_CHECK(parsed == message);
  }
}

void message_transport(std::string_view input, const mt::RequestSource& source,
                       const mt::GrantSet& grant_set) {
  std::string_view message = input;
  // take_line also moves message past the first newline, so this must come before message is used.
  // Without a newline the message is empty. input keeps the address line for the key check at the
  // end.
  const auto given = mt::Url::parse_absolute(mt::fuzz::take_line(message));
  const mt::Url origin = given.ok() ? given.value() : mt::Url::parse_absolute(kBaseAddress).value();
  const auto answer = [&] {
    std::ostringstream diagnostics;
    mt::CommandBridge bridge(key(), mt::Url::parse_absolute(kBaseAddress).value(), grant_set,
                             diagnostics);
    Run run;
    run.script = bridge.script_message(message, origin, source);
    run.diagnostics = diagnostics.str();
    return run;
  };
  const Run run = answer();
  MT_FUZZ_CHECK(same_run(run, answer()));

  const auto decoded = mt::decode_script_message(message, origin);
  const bool key_matched = decoded.ok() && key().matches(decoded.value().key);
  // A message that does not decode is still answered, with a console script; only one that decodes
  // with a wrong key gets none.
  MT_FUZZ_CHECK(run.script.has_value() == (!decoded.ok() || key_matched));
  check_diagnostics(run.diagnostics, run.script.has_value(), &origin);
  if (!run.script) {
    return;
  }
  if (decoded.ok()) {
    check_callback_script(*run.script, decoded.value());
  } else {
    check_console_script(*run.script, decoded.error().message);
  }
  check_no_key_leak(*run.script, input, key_matched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // For example "6" is 0x36, whose low bits 0110 pick the command scheme, a source web view, the
  // "settings" labels and no application grants.
  const std::uint8_t flags = data[0];
  const std::string_view input = mt::fuzz::as_text(data + 1, size - 1);
  const mt::RequestSource source = (flags & 4U) != 0 ? mt::RequestSource{"settings", "settings"}
                                                     : mt::RequestSource{"main", "main"};
  const mt::GrantSet& grant_set = grants((flags & 8U) != 0);
  // Bit 1 is read only on the scheme path, so "1" and "3" run a message in the same way.
  if ((flags & 1U) != 0) {
    message_transport(input, source, grant_set);
  } else {
    scheme_transport(input, (flags & 2U) != 0, source, grant_set);
  }
  return 0;
}
