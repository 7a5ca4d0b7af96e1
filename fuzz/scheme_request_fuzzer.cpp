// The scheme request decoder on untrusted requests; the input form is read_http_request's.

#include "common/text.h"
#include "common/url.h"
#include "fuzz/fuzz_support.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/json_syntax.h"
#include "host/bridge/scheme_request_decoder.h"

namespace {

using mt::fuzz::as_text;

void check_decoded(const mt::HttpRequest& request, const mt::CommandRequest& decoded) {
  using namespace mt::bridge_names;
  // Everything the decoder accepted came from the request as it was, not from a guess.
  const std::string* key = mt::find_header(request.headers, kKeyHeader);
  MT_FUZZ_CHECK(key != nullptr && decoded.key == *key);
  MT_FUZZ_CHECK(mt::is_valid_utf8(decoded.key));

  const std::string* origin = mt::find_header(request.headers, "origin");
  MT_FUZZ_CHECK(origin != nullptr);
  const auto origin_url = mt::Url::parse_absolute(*origin);
  MT_FUZZ_CHECK(origin_url.ok() && origin_url.value() == decoded.origin);

  const std::string* success = mt::find_header(request.headers, kSuccessHeader);
  const std::string* failure = mt::find_header(request.headers, kErrorHeader);
  MT_FUZZ_CHECK(success != nullptr && mt::parse_decimal_u32(*success) == decoded.success_callback);
  MT_FUZZ_CHECK(failure != nullptr && mt::parse_decimal_u32(*failure) == decoded.error_callback);

  MT_FUZZ_CHECK(decoded.headers == request.headers);
  const std::string_view path = request.path;
  MT_FUZZ_CHECK(decoded.command ==
                mt::percent_decode(path.starts_with('/') ? path.substr(1) : path));
}

// A JSON body is read by the host's one reader, whose verdict is checked against the library's;
// when the body is all that is wrong, the reader's message is the answer.
void check_json_body(const mt::HttpRequest& request,
                     const mt::Result<mt::CommandRequest>& decoded) {
  const auto syntax = mt::check_json_syntax(request.body);
  mt::fuzz::check_json_verdict(request.body, syntax);
  if (!decoded.ok() && decoded.error().message.starts_with("invalid JSON: ")) {
    MT_FUZZ_CHECK(!syntax.ok() && decoded.error().message == syntax.error().message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const mt::HttpRequest request = mt::fuzz::read_http_request(as_text(data, size));
  const auto first = mt::decode_scheme_request(request);
  const auto second = mt::decode_scheme_request(request);
  MT_FUZZ_CHECK(mt::fuzz::same_result(first, second));
  check_json_body(request, first);
  if (first.ok()) {
    check_decoded(request, first.value());
  } else {
    // The message becomes the body of the error answer: the page must be told something.
    MT_FUZZ_CHECK(!first.error().message.empty());
  }
  return 0;
}
