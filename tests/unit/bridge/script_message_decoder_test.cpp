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
}

TEST(ScriptMessageDecoder, ArgumentsAndOptionsMayBeLeftOut) {
  auto decoded =
      decode_script_message(R"({"command":"c","success":1,"failure":2,"key":"k"})", page());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_TRUE(decoded.value().headers.empty());
}

TEST(ScriptMessageDecoder, ReportsWhatIsWrong) {
  const struct {
    std::string message;
    std::string error;
  } cases[] = {
      {"this is not JSON", "invalid JSON: expected a value at line 1, column 1"},
      {"\"\xff\"", "invalid JSON: invalid UTF-8 in a string at line 1, column 2"},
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
       "invalid JSON: expected ',' or ']', but the text ends at line 1, column 15"},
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

// The message is read in one pass that builds nothing; what it takes must still be what a parsed
// object would give: only the message's own members count, and a later member of a name
// replaces an earlier one.
TEST(ScriptMessageDecoder, ReadsMembersAsAParsedObjectWould) {
  const std::string callbacks = R"("success":1,"failure":2)";
  const struct {
    std::string message;
    std::string outcome;
  } cases[] = {
      {R"({"arguments":{"command":"x","key":"k",)" + callbacks + "}," + callbacks + "}",
       "message field command must be a string"},
      {R"({"command":7,"command":"c","key":"k",)" + callbacks + "}", "ok c"},
      {R"({"command":"c","key":"k","key":{},)" + callbacks + "}",
       "message field key must be a string"},
      {R"({"command":"c","key":"k","success":4294967296,"success":3,"failure":2})", "ok c"},
      {R"({"command":"c","key":"k",)" + callbacks + R"(,"options":{"headers":1},"options":{}})",
       "ok c"},
      {R"({"command":"c","key":"k",)" + callbacks + R"(,"options":{},"options":[]})",
       "message field options must be an object"},
      {R"({"command":"c","key":"k",)" + callbacks + R"(,"options":{"headers":[],"headers":null}})",
       "ok c"},
      {R"({"command":"c","key":"k",)" + callbacks +
           R"(,"options":{"other":{"headers":1},"headers":{"a":"1"}}})",
       "ok c"},
      {R"({"command":"c","key":"k",)" + callbacks + R"(,"options":{"headers":{"a":{"b":"c"}}}})",
       "message option headers must have string values"},
      // Unlike a parsed object, a header that is not a string is not made good by a later
      // header of the same name: that would mean keeping every name seen.
      {R"({"command":"c","key":"k",)" + callbacks + R"(,"options":{"headers":{"a":1,"a":"x"}}})",
       "message option headers must have string values"},
  };
  for (const auto& [message, outcome] : cases) {
    auto decoded = decode_script_message(message, page());
    EXPECT_EQ(decoded.ok() ? "ok " + decoded.value().command : decoded.error().message, outcome)
        << message;
  }
}

// Of the extra headers only the channel header is read; among names that differ only in case
// the lowest wins, as in a parsed object, whose names come in order, and a repeated name gives
// its last value.
TEST(ScriptMessageDecoder, KeepsOnlyTheChannelHeader) {
  const struct {
    std::string headers;
    HttpHeaders kept;
  } cases[] = {
      {R"({"X-Other":"1","x-marvek-channel":"7"})", {{"x-marvek-channel", "7"}}},
      {R"({"x-marvek-channel":"1","X-Marvek-Channel":"2"})", {{"x-marvek-channel", "2"}}},
      {R"({"X-MARVEK-CHANNEL":"1","x-marvek-channel":"2","X-MARVEK-CHANNEL":"3"})",
       {{"x-marvek-channel", "3"}}},
      {R"({"x-marvek-channel-2":"1","x-marvek-chann":"2"})", {}},
      {"{}", {}},
  };
  for (const auto& [headers, kept] : cases) {
    const std::string message =
        R"({"command":"c","success":1,"failure":2,"key":"k","options":{"headers":)" + headers +
        "}}";
    auto decoded = decode_script_message(message, page());
    ASSERT_TRUE(decoded.ok()) << headers;
    EXPECT_EQ(decoded.value().headers, kept) << headers;
  }
}

}  // namespace
}  // namespace mt
