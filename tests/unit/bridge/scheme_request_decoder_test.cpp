#include "host/bridge/scheme_request_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mt {
namespace {

// A well-formed request; each case below breaks one thing of it.
HttpRequest good_request() {
  return {"POST",
          "/plugin%3Awindow%7Cstart_dragging",
          {{"x-marvek-key", "k"},
           {"origin", "https://app.example.test"},
           {"x-marvek-callback", "4294967295"},
           {"x-marvek-error", "0"},
           {"content-type", "application/json"}},
          R"({"label":"main"})"};
}

HttpRequest without(std::string_view header) {
  HttpRequest request = good_request();
  std::erase_if(request.headers, [&](const HttpHeader& h) { return h.name == header; });
  return request;
}

HttpRequest with(std::string_view header, const std::string& value) {
  HttpRequest request = good_request();
  for (HttpHeader& h : request.headers) {
    if (h.name == header) {
      h.value = value;
    }
  }
  return request;
}

TEST(SchemeRequestDecoder, ReadsAWellFormedRequest) {
  auto decoded = decode_scheme_request(good_request());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  const CommandRequest& request = decoded.value();
  EXPECT_EQ(request.command, "plugin:window|start_dragging");
  EXPECT_EQ(request.key, "k");
  EXPECT_EQ(request.origin.text(), "https://app.example.test/");
  EXPECT_EQ(request.success_callback, 4294967295U);
  EXPECT_EQ(request.error_callback, 0U);
  EXPECT_EQ(request.headers, good_request().headers);
}

TEST(SchemeRequestDecoder, TakesBytesAndContentTypeParameters) {
  // Neither JSON nor text: bytes are taken as they are.
  HttpRequest request = with("content-type", " Application/Octet-Stream ; charset=binary");
  request.body = std::string("\x00\xff{", 3);
  auto decoded = decode_scheme_request(request);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;

  auto json = decode_scheme_request(with("content-type", "application/json; charset=utf-8"));
  ASSERT_TRUE(json.ok()) << json.error().message;
}

TEST(SchemeRequestDecoder, DecodesTheCommandNameAsSent) {
  for (const auto& [path, command] :
       std::initializer_list<std::pair<std::string, std::string>>{{"/made_up", "made_up"},
                                                                  {"/a%20b%2Fc", "a b/c"},
                                                                  {"/%E2%9C%93", "\xE2\x9C\x93"},
                                                                  {"/100%", "100%"},
                                                                  {"/%zz%4", "%zz%4"},
                                                                  {"/", ""},
                                                                  {"", ""}}) {
    HttpRequest request = good_request();
    request.path = path;
    auto decoded = decode_scheme_request(request);
    ASSERT_TRUE(decoded.ok()) << path;
    EXPECT_EQ(decoded.value().command, command) << path;
  }
}

// Each problem is reported alone, in the order in which the host checks them.
TEST(SchemeRequestDecoder, ReportsEachProblemInOrder) {
  HttpRequest everything_wrong = without("x-marvek-key");
  everything_wrong.headers = {{"content-type", "text/html"}};
  HttpRequest empty_json = good_request();
  empty_json.body.clear();

  const struct {
    HttpRequest request;
    std::string message;
  } cases[] = {
      {everything_wrong, "missing bridge key header"},
      {with("x-marvek-key", "\xff"), "bridge key header value must be a string"},
      {without("origin"), "missing Origin header"},
      {with("origin", "https://\xc3\x28"), "Origin header value must be a string"},
      {with("origin", "null"), "Origin header is not a valid URL"},
      {with("origin", "not a url"), "Origin header is not a valid URL"},
      {without("x-marvek-callback"), "missing callback header"},
      {with("x-marvek-callback", "\xed\xa0\x80"), "callback header value must be a string"},
      {with("x-marvek-callback", "-1"), "callback header value must be a decimal number"},
      {with("x-marvek-callback", "4294967296"), "callback header value must be a decimal number"},
      {with("x-marvek-callback", "0x10"), "callback header value must be a decimal number"},
      {with("x-marvek-callback", ""), "callback header value must be a decimal number"},
      {without("x-marvek-error"), "missing error callback header"},
      {with("x-marvek-error", "1.5"), "error callback header value must be a decimal number"},
      {without("content-type"), "unknown content type"},
      {with("content-type", "\xc0\xaf"), "unknown content type"},
      {with("content-type", "text/plain"), "content type text/plain is not implemented"},
      {with("content-type", "Multipart/Form-Data; boundary=x"),
       "content type multipart/form-data is not implemented"},
      {empty_json, "invalid JSON: expected a value, but the text ends at line 1, column 1"},
  };
  for (const auto& [request, message] : cases) {
    auto decoded = decode_scheme_request(request);
    ASSERT_FALSE(decoded.ok()) << message;
    EXPECT_EQ(decoded.error().message, message);
  }
}

// A header's new value, or its removal; the name "body" stands for the body.
using Change = std::pair<std::string, std::optional<std::string>>;

HttpRequest changed(std::initializer_list<Change> changes) {
  HttpRequest request = good_request();
  for (const auto& [name, value] : changes) {
    if (name == "body") {
      request.body = value.value_or("");
    } else if (value) {
      for (HttpHeader& h : request.headers) {
        if (h.name == name) {
          h.value = *value;
        }
      }
    } else {
      // An init-capture: clang 14, which lints this, cannot capture a structured binding.
      std::erase_if(request.headers,
                    [&header = name](const HttpHeader& h) { return h.name == header; });
    }
  }
  return request;
}

// Two problems at once, one for each pair of neighbours in the order: the earlier one is told.
// With the cases above, which show that each check exists, this pins the whole order.
TEST(SchemeRequestDecoder, ReportsTheEarlierOfTwoNeighbouringProblems) {
  const struct {
    HttpRequest request;
    std::string message;
  } cases[] = {
      {changed({{"x-marvek-key", std::nullopt}, {"origin", "null"}}), "missing bridge key header"},
      {changed({{"x-marvek-key", "\xff"}, {"origin", std::nullopt}}),
       "bridge key header value must be a string"},
      {changed({{"origin", std::nullopt}, {"x-marvek-callback", "-1"}}), "missing Origin header"},
      {changed({{"origin", "not a url"}, {"x-marvek-callback", std::nullopt}}),
       "Origin header is not a valid URL"},
      {changed({{"x-marvek-callback", "x"}, {"x-marvek-error", std::nullopt}}),
       "callback header value must be a decimal number"},
      {changed({{"x-marvek-callback", std::nullopt}, {"x-marvek-error", "1.5"}}),
       "missing callback header"},
      {changed({{"x-marvek-error", std::nullopt}, {"content-type", "text/plain"}}),
       "missing error callback header"},
      {changed({{"x-marvek-error", "\xed\xa0\x80"}, {"content-type", std::nullopt}}),
       "error callback header value must be a string"},
      {changed({{"content-type", std::nullopt}, {"body", "not json"}}), "unknown content type"},
      {changed({{"content-type", "text/plain"}, {"body", ""}}),
       "content type text/plain is not implemented"},
  };
  for (const auto& [request, message] : cases) {
    auto decoded = decode_scheme_request(request);
    ASSERT_FALSE(decoded.ok()) << message;
    EXPECT_EQ(decoded.error().message, message);
  }
}

TEST(SchemeRequestDecoder, HandlesDeeplyNestedJson) {
  HttpRequest request = good_request();
  request.body = std::string(10000, '[') + std::string(10000, ']');
  EXPECT_TRUE(decode_scheme_request(request).ok());
}

}  // namespace
}  // namespace mt
