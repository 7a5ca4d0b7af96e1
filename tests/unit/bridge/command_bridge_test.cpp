#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/bridge/bridge.h"
#include "host/bridge/bridge_answers.h"
#include "host/bridge/page_script.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

constexpr RequestSource kMain{"main", "main"};

class Bridge : public testing::Test {
 protected:
  // A request that reads without error, so a test can spoil exactly one part of it. The order of
  // the headers matters: a test below removes the origin by its position.
  HttpRequest post(std::string path, std::string key,
                   std::string origin = "https://app.example.test") {
    return {"POST",
            std::move(path),
            {{"x-marvek-key", std::move(key)},
             {"origin", std::move(origin)},
             {"x-marvek-callback", "11"},
             {"x-marvek-error", "22"},
             {"content-type", "application/json"}},
            "{}"};
  }
  // Copies the text, since text() gives only a view into the key.
  std::string key() const { return std::string(test::test_key().text()); }

  GrantSet grants_;
  std::ostringstream diagnostics_;
  // Declared last because members are initialized in order and the bridge is handed the grants and
  // the stream.
  CommandBridge bridge_{test::test_key(), Url::parse_absolute(test::kTestAddress).value(), grants_,
                        diagnostics_};
};

// The headers expected on each answer, followed by those particular to it. They are compared as a
// sequence, so the order counts too.
HttpHeaders cross_origin(HttpHeaders more) {
  HttpHeaders headers = {{"access-control-allow-origin", "*"},
                         {"access-control-expose-headers", "x-marvek-result"}};
  headers.insert(headers.end(), more.begin(), more.end());
  return headers;
}

TEST_F(Bridge, AnswersOptionsAndRefusesOtherMethods) {
  // OPTIONS is answered even with no source web view and no key.
  const auto options = bridge_.scheme_request({"OPTIONS", "/x", {}, ""}, std::nullopt);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->status, 200);
  EXPECT_EQ(options->headers, cross_origin({{"access-control-allow-headers", "*"}}));
  EXPECT_EQ(options->body, "");

  // Methods are case-sensitive, so "post" is refused as well. These requests carry no key and
  // still get an answer, which puts the method check before the key check.
  for (const char* method : {"GET", "PUT", "DELETE", "HEAD", "post", ""}) {
    const auto answer = bridge_.scheme_request({method, "/x", {}, ""}, kMain);
    ASSERT_TRUE(answer) << method;
    EXPECT_EQ(answer->status, 405) << method;
    EXPECT_EQ(answer->headers, cross_origin({{"content-type", "text/plain"}}));
    EXPECT_EQ(answer->body, "only POST and OPTIONS are allowed");
  }
}

TEST_F(Bridge, RefusesACommandWithAJsonStringUnderTheResultHeader) {
  // %3A and %7C are the colon and the bar: the path is percent-decoded before it is read as a
  // command name.
  const auto answer =
      bridge_.scheme_request(post("/plugin%3Awindow%7Cstart_dragging", key()), kMain);
  ASSERT_TRUE(answer);
  // A refused command still has status 200; the result header is what tells the page that it
  // failed.
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->headers,
            cross_origin({{"x-marvek-result", "error"}, {"content-type", "application/json"}}));
  EXPECT_EQ(answer->body, R"("Command plugin:window|start_dragging not allowed by ACL")");
}

TEST_F(Bridge, AnswersUnreadableRequestsAndLostWebViewsWith500) {
  HttpRequest no_origin = post("/x", key());
  // Index 1 is the origin header in the list that post builds.
  no_origin.headers.erase(no_origin.headers.begin() + 1);
  const auto unreadable = bridge_.scheme_request(no_origin, kMain);
  ASSERT_TRUE(unreadable);
  EXPECT_EQ(unreadable->status, 500);
  EXPECT_EQ(unreadable->headers, cross_origin({{"content-type", "text/plain"}}));
  EXPECT_EQ(unreadable->body, "missing Origin header");

  // This request is readable and has the right key; only its source is missing.
  const auto gone = bridge_.scheme_request(post("/x", key()), std::nullopt);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 500);
  EXPECT_EQ(gone->body, "failed to acquire webview reference");
}

TEST_F(Bridge, LeavesAWrongKeyUnansweredWithOneLineThatNamesNoKey) {
  const std::string wrong = "wrongwrongwrongwrong";
  EXPECT_FALSE(bridge_.scheme_request(post("/x", wrong), kMain));
  EXPECT_FALSE(bridge_.script_message(
      R"({"command":"x","success":1,"failure":2,"key":")" + wrong + R"("})",
      Url::parse_absolute("https://other.example.test/page").value(), kMain));
  // One line for each entrance, naming the origin alone: the /page part of the message's address
  // is dropped.
  EXPECT_EQ(diagnostics_.str(),
            "ignored a command request with a wrong bridge key from https://app.example.test\n"
            "ignored a command request with a wrong bridge key from https://other.example.test\n");
  EXPECT_EQ(diagnostics_.str().find(key()), std::string::npos);
  EXPECT_EQ(diagnostics_.str().find(wrong), std::string::npos);
}

TEST_F(Bridge, AnswersMessagesByRunningThePagesCallback) {
  const Url own = Url::parse_absolute("https://app.example.test/inbox").value();
  const Url foreign = Url::parse_absolute("https://other.example.test/").value();
  const std::string message =
      R"({"command":"made_up</script>\u2028","success":1,"failure":2,"key":")" + key() + R"("})";
  EXPECT_EQ(
      bridge_.script_message(message, own, kMain),
      R"(window.__marvekBridge.callbacks.run(2, "Command made_up</script>\u2028 not found");)");
  EXPECT_EQ(
      bridge_.script_message(message, foreign, kMain),
      R"(window.__marvekBridge.callbacks.run(2, "Command made_up</script>\u2028 not allowed by ACL");)");
  EXPECT_EQ(bridge_.script_message("not json", own, kMain),
            "console.error(\"invalid JSON: expected a value at line 1, column 1\");");
}

// The engine may give a frame's message the top document's address. Until the key matches, the
// address changes no answer, so a frame without the key can cause nothing that the top document
// could not.
TEST_F(Bridge, AnswersAMessageWithoutTheKeyAlikeWhateverItsAddress) {
  const Url own = Url::parse_absolute("https://app.example.test/inbox").value();
  const Url foreign = Url::parse_absolute("https://other.example.test/").value();
  // A wrong key, an empty one, text that is not JSON, a message with no key, and one with the
  // right key but no failure number. The last shows that even the right key does not let the
  // address matter while the message is unreadable.
  for (const std::string& message : {
           std::string(
               R"({"command":"made_up","success":1,"failure":2,"key":"wrongwrongwrongwrong"})"),
           std::string(R"({"command":"plugin:window|close","success":1,"failure":2,"key":""})"),
           std::string("not json"),
           std::string(R"({"command":"made_up","success":1,"failure":2})"),
           std::string(R"({"command":"made_up","success":1,"key":")") + key() + R"("})",
       }) {
    EXPECT_EQ(bridge_.script_message(message, own, kMain),
              bridge_.script_message(message, foreign, kMain))
        << message;
  }
  // With the key the address only picks between refusals.
  const std::string keyed =
      R"({"command":"made_up","success":1,"failure":2,"key":")" + key() + R"("})";
  EXPECT_NE(bridge_.script_message(keyed, own, kMain),
            bridge_.script_message(keyed, foreign, kMain));
}

// Everything the host reads from a request comes before the key check: a request it cannot read
// gets its reason whatever key it carries, and only a readable one can go unanswered.
TEST_F(Bridge, ReadsTheWholeRequestBeforeItChecksTheKey) {
  HttpRequest bad_json = post("/x", "wrongwrongwrongwrong");
  bad_json.body = "{";
  const auto answer = bridge_.scheme_request(bad_json, kMain);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_EQ(answer->body,
            "invalid JSON: expected a member name or '}', but the text ends at line 1, column 2");
  EXPECT_EQ(bridge_.script_message(R"({"command":"x","success":1,"failure":2,"key":"wrong"})",
                                   Url::parse_absolute("https://app.example.test/").value(), kMain),
            std::nullopt);
  EXPECT_EQ(bridge_.script_message(R"({"command":"x","success":1,"failure":"2","key":"wrong"})",
                                   Url::parse_absolute("https://app.example.test/").value(), kMain),
            R"(console.error("message field failure must be a callback number");)");
  EXPECT_EQ(diagnostics_.str(),
            "ignored a command request with a wrong bridge key from https://app.example.test\n");
}

TEST(BridgeAnswers, WritesEveryValueAsAScriptSafeJsonExpression) {
  // The byte 0xFF is not valid UTF-8 and becomes the replacement character U+FFFD instead of
  // making the writer throw. The line separator is escaped because older JavaScript engines end a
  // string literal at it.
  EXPECT_EQ(to_script_json(nlohmann::json("a\"b\\c\n\u2028\xff")), R"("a\"b\\c\n\u2028\ufffd")");
  // The explicit length keeps the leading zero byte, at which a plain C string would end. In
  // script, bytes travel as an array of numbers.
  EXPECT_EQ(callback_script(7, Bytes{std::string("\x00\xff", 2)}),
            "window.__marvekBridge.callbacks.run(7, [0,255]);");
  // The text tries to close a single-quoted string, but inside double quotes it remains plain
  // data.
  EXPECT_EQ(console_error_script("');alert(1);//"), R"(console.error("');alert(1);//");)");
}

TEST(BridgeAnswers, SendsSuccessfulBytesRaw) {
  // Over HTTP the bytes are the body itself, with no JSON around them, and the content type tells
  // the page so.
  const HttpResponse answer = command_response({true, Bytes{"\x01\x02"}});
  EXPECT_EQ(answer.headers, cross_origin({{"x-marvek-result", "ok"},
                                          {"content-type", "application/octet-stream"}}));
  EXPECT_EQ(answer.body, "\x01\x02");
}

TEST(PageScript, CarriesTheKeyOnceInPlaceOfItsPlaceholder) {
  // Kept in a named variable because the view taken from it must stay valid through the whole
  // test.
  const BridgeKey bridge_key = test::test_key();
  const std::string_view key = bridge_key.text();
  const std::string script = page_script(key);
  EXPECT_NE(page_script_template().find("@MARVEK_BRIDGE_KEY@"), std::string_view::npos);
  EXPECT_EQ(script.find("@MARVEK_BRIDGE_KEY@"), std::string::npos);
  const auto at = script.find(key);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(script.find(key, at + 1), std::string::npos);
  // The placeholder is 19 characters long. The sizes agree only if exactly one was replaced and
  // the rest kept its length: a 20-character key makes the script one character longer.
  EXPECT_EQ(script.size(), page_script_template().size() - 19 + key.size());
}

// The key is much shorter than the placeholder, so the text after the first replacement moves
// forward and the second one must still be found.
TEST(PageScript, WritesTheKeyInPlaceOfEveryPlaceholder) {
  EXPECT_EQ(page_script("a = \"@MARVEK_BRIDGE_KEY@\"; b = \"@MARVEK_BRIDGE_KEY@\";", "k3y"),
            "a = \"k3y\"; b = \"k3y\";");
}

}  // namespace
}  // namespace mt
