#include "host/bridge/script_message_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace mt {
namespace {

const Url& page() {
  static const Url url = Url::parse_absolute("https://app.example.test/inbox").value();
  return url;
}

TEST(ScriptMessageDecoder, ReadsAMessageWithItsOptions) {
  auto decoded = decode_script_message(
      R"({"command":"plugin:window|start_dragging","success":1,"failure":4294967295,
          "options":{"headers":{"X-Marvek-Channel":"7"},"schemeBlocked":true},
          "arguments":[1,2],"key":"k"})",
      page());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  const CommandRequest& request = decoded.value();
  EXPECT_EQ(request.command, "plugin:window|start_dragging");
  EXPECT_EQ(request.success_callback, 1U);
  EXPECT_EQ(request.error_callback, 4294967295U);
  EXPECT_EQ(request.key, "k");
  EXPECT_EQ(request.origin, page());
  EXPECT_EQ(request.headers, (HttpHeaders{{"x-marvek-channel", "7"}}));
  EXPECT_EQ(std::get<nlohmann::json>(request.arguments), nlohmann::json({1, 2}));
}

TEST(ScriptMessageDecoder, ArgumentsAndOptionsMayBeLeftOut) {
  auto decoded =
      decode_script_message(R"({"command":"c","success":1,"failure":2,"key":"k"})", page());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(std::get<nlohmann::json>(decoded.value().arguments), nlohmann::json::object());
  EXPECT_TRUE(decoded.value().headers.empty());
}

TEST(ScriptMessageDecoder, ReportsWhatIsWrong) {
  const struct {
    std::string message;
    std::string error;
  } cases[] = {
      {"this is not JSON",
       "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
       "parsing value - invalid literal; last read: 'th'"},
      {"\"\xff\"",
       "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
       "parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xff'"},
      {"[]", "message must be a JSON object"},
      {R"({"success":1,"failure":2,"key":"k"})", "message field command must be a string"},
      {R"({"command":7,"success":1,"failure":2,"key":"k"})",
       "message field command must be a string"},
      {R"({"command":"c","success":1,"failure":2})", "message field key must be a string"},
      {R"({"command":"c","success":-1,"failure":2,"key":"k"})",
       "message field success must be a callback number"},
      {R"({"command":"c","success":4294967296,"failure":2,"key":"k"})",
       "message field success must be a callback number"},
      {R"({"command":"c","success":1.5,"failure":2,"key":"k"})",
       "message field success must be a callback number"},
      {R"({"command":"c","success":1,"key":"k"})",
       "message field failure must be a callback number"},
      {R"({"command":"c","success":1,"failure":2,"key":"k","options":[]})",
       "message field options must be an object"},
      {R"({"command":"c","success":1,"failure":2,"key":"k","options":{"headers":1}})",
       "message option headers must be an object"},
      {R"({"command":"c","success":1,"failure":2,"key":"k","options":{"headers":{"a":1}}})",
       "message option headers must have string values"},
  };
  for (const auto& [message, error] : cases) {
    auto decoded = decode_script_message(message, page());
    ASSERT_FALSE(decoded.ok()) << message;
    EXPECT_EQ(decoded.error().message, error) << message;
  }
}

// Two problems at once, one for each pair of neighbours in the order: the earlier one is told.
TEST(ScriptMessageDecoder, ReportsTheEarlierOfTwoNeighbouringProblems) {
  const struct {
    std::string message;
    std::string error;
  } cases[] = {
      {R"([{"command":1})",
       "[json.exception.parse_error.101] parse error at line 1, column 15: syntax error while "
       "parsing array - unexpected end of input; expected ']'"},
      {R"(["command",1])", "message must be a JSON object"},
      {R"({"command":null,"success":1,"failure":2})", "message field command must be a string"},
      {R"({"command":"c","key":[],"failure":2})", "message field key must be a string"},
      {R"({"command":"c","key":"k","success":"1"})",
       "message field success must be a callback number"},
      {R"({"command":"c","key":"k","success":1,"failure":-2,"options":7})",
       "message field failure must be a callback number"},
      {R"({"command":"c","key":"k","success":1,"failure":2,"options":"x"})",
       "message field options must be an object"},
  };
  for (const auto& [message, error] : cases) {
    auto decoded = decode_script_message(message, page());
    ASSERT_FALSE(decoded.ok()) << message;
    EXPECT_EQ(decoded.error().message, error) << message;
  }
}

}  // namespace
}  // namespace mt
