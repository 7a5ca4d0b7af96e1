/*
 * Pins down how a command from a page gets its verdict. The first tests take the steps one at a
 * time: classifying the page by its address, splitting the command name and matching patterns. The
 * fixture then sends whole requests through decide_command, which checks the key, the grants and
 * any queued channel data, and it flattens the outcome into one string that a table can hold. The
 * last test looks up grants directly.
 */
#include "host/bridge/command_access.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "host/bridge/glob.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

// A page under one of these schemes counts as own whatever the base address is; asset, which is
// not listed, comes out foreign.
constexpr std::array<std::string_view, 2> kSchemes = {"ipc", "marvek"};

Url url(std::string_view text) {
  return Url::parse_absolute(text).value();
}

TEST(ClassifyPage, OnlyTheApplicationsOwnPagesAreOwn) {
  const Url base = url("https://app.example.test/");
  const struct {
    const char* origin;
    PageKind kind;
  } cases[] = {
      {"https://app.example.test", PageKind::own},
      {"https://APP.Example.TEST:443/any/page?q", PageKind::own},
      {"https://app.example.test:443", PageKind::own},
      {"marvek://localhost", PageKind::own},
      {"ipc://localhost", PageKind::own},
      {"http://app.example.test", PageKind::foreign},
      {"https://app.example.test:8443", PageKind::foreign},
      {"https://app.example.test.evil.test", PageKind::foreign},
      {"https://evil.test/app.example.test", PageKind::foreign},
      {"https://app.example.test@evil.test", PageKind::foreign},
      {"https://sub.app.example.test", PageKind::foreign},
      {"https://app.example.test.", PageKind::foreign},
      {"https://[::1]", PageKind::foreign},
      {"asset://localhost", PageKind::foreign},
      {"file:///etc/passwd", PageKind::foreign},
      {"about:blank", PageKind::foreign},
  };
  for (const auto& [origin, kind] : cases) {
    EXPECT_EQ(classify_page(url(origin), base, kSchemes), kind) << origin;
  }
  // Two spellings of one IPv6 address must compare equal, so a comparison of the raw text would
  // fail here.
  EXPECT_EQ(classify_page(url("https://[::1]:8443"), url("https://[0:0::1]:8443/"), kSchemes),
            PageKind::own);
}

TEST(SplitCommandName, SplitsGroupCommandsAtTheFirstBar) {
  // The prefix is case-sensitive, and without it the whole name is the command. Only the first bar
  // splits: plugin:a|b|c gives group a and command b|c. With no bar the command is empty and the
  // rest is the group.
  const struct {
    const char* name;
    bool is_group;
    const char* group;
    const char* command;
  } cases[] = {
      {"plugin:window|start_dragging", true, "window", "start_dragging"},
      {"plugin:a|b|c", true, "a", "b|c"},
      {"plugin:nobar", true, "nobar", ""},
      {"plugin:|x", true, "", "x"},
      {"plugin:", true, "", ""},
      {"made_up", false, "", "made_up"},
      {"Plugin:window|x", false, "", "Plugin:window|x"},
      {"", false, "", ""},
  };
  for (const auto& [name, is_group, group, command] : cases) {
    const CommandName split = split_command_name(name);
    EXPECT_EQ(split.is_group, is_group) << name;
    EXPECT_EQ(split.group, group) << name;
    EXPECT_EQ(split.command, command) << name;
  }
}

TEST(Glob, StarsStandForAnyRun) {
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_TRUE(glob_match("ma*", "main"));
  EXPECT_TRUE(glob_match("*n", "main"));
  EXPECT_TRUE(glob_match("https://*.example.test", "https://a.b.example.test"));
  // A pattern has to cover the whole text, not just its beginning.
  EXPECT_FALSE(glob_match("main", "mains"));
  EXPECT_FALSE(glob_match("ma*x", "main"));
  EXPECT_FALSE(glob_match("", "main"));
  // A matcher that tried every way of sharing 10,000 letters among 30 stars would practically
  // never finish, so this also guards the running time.
  EXPECT_TRUE(glob_match(std::string(30, '*') + "b", std::string(10000, 'a') + "b"));
}

// Decides requests against a grant set that each test may fill.
class DecideCommand : public testing::Test {
 protected:
  // Sends the command with the right key and turns the outcome into text: "no answer" for a wrong
  // key, otherwise "ok" or "error" and the value. Raw bytes are marked with the word "bytes", so
  // they can't be confused with a JSON string of the same text.
  std::string decide(std::string command, const std::string& origin, HttpHeaders headers = {}) {
    CommandRequest request;
    request.command = std::move(command);
    request.origin = url(origin);
    request.key = std::string(key_.text());
    request.headers = std::move(headers);
    const CommandOutcome outcome = decide_command(request, context());
    if (std::holds_alternative<WrongKey>(outcome)) {
      return "no answer";
    }
    const auto& answer = std::get<CommandAnswer>(outcome);
    if (const auto* bytes = std::get_if<Bytes>(&answer.value)) {
      return (answer.ok ? "ok bytes " : "error bytes ") + bytes->data;
    }
    // A JSON string is shown without its quotes; other values appear as they are dumped.
    const auto& value = std::get<nlohmann::json>(answer.value);
    return (answer.ok ? "ok " : "error ") +
           (value.is_string() ? value.get<std::string>() : value.dump());
  }

  // Built afresh for each decision from the fixture's members, so a grant or channel entry that a
  // test sets between two calls counts in the second.
  AccessContext context() {
    return {key_, base_, kSchemes, grants_, lock_, channel_data_, "main", "main"};
  }

  // A grant for the window main with no web view patterns. Leaving out the origin gives one that
  // still matches the application's own pages.
  static Grant for_main(std::optional<std::string> origin = std::nullopt) {
    return {{"main"}, {}, std::move(origin), {}};
  }

  BridgeKey key_ = test::test_key();
  Url base_ = url("https://app.example.test/");
  // Starts empty in each test, because the framework creates a new fixture object for each one.
  GrantSet grants_;
  std::mutex lock_;
  std::map<std::uint32_t, std::string> channel_data_;
};

constexpr const char* kOwn = "https://app.example.test";
constexpr const char* kForeign = "https://other.example.test";

TEST_F(DecideCommand, RefusesEveryCommandWithTheEmptyGrantSet) {
  // Without grants, a plain command from an own page passes the check and fails only because
  // nothing implements it, hence "not found". The same command from a foreign page, and a group
  // command from either, stops at the check. The channel fetch is the exception: it gets past the
  // check from both pages and fails on its missing header.
  const struct {
    const char* command;
    const char* origin;
    const char* answer;
  } cases[] = {
      {"plugin:window|start_dragging", kOwn,
       "error Command plugin:window|start_dragging not allowed by ACL"},
      {"plugin:window|start_dragging", kForeign,
       "error Command plugin:window|start_dragging not allowed by ACL"},
      {"plugin:no-such-group|x", kOwn, "error Command plugin:no-such-group|x not allowed by ACL"},
      {"plugin:nobar", kOwn, "error Command plugin:nobar not allowed by ACL"},
      {"plugin:webview|print", kOwn, "error Command plugin:webview|print not allowed by ACL"},
      {"plugin:webview|set_webview_zoom", kOwn,
       "error Command plugin:webview|set_webview_zoom not allowed by ACL"},
      {"made_up", kOwn, "error Command made_up not found"},
      {"made_up", "marvek://localhost", "error Command made_up not found"},
      {"made_up", kForeign, "error Command made_up not allowed by ACL"},
      {"made_up", "http://app.example.test", "error Command made_up not allowed by ACL"},
      {"", kOwn, "error Command  not found"},
      {"plugin:marvek-channel|fetch", kOwn, "error missing channel id header"},
      {"plugin:marvek-channel|fetch", kForeign, "error missing channel id header"},
      {"plugin:marvek-channel|other", kOwn,
       "error Command plugin:marvek-channel|other not allowed by ACL"},
  };
  for (const auto& [command, origin, answer] : cases) {
    EXPECT_EQ(decide(command, origin), answer) << command << " from " << origin;
  }
}

TEST_F(DecideCommand, FetchesChannelDataByTheNumberInItsHeader) {
  const std::string fetch = "plugin:marvek-channel|fetch";
  EXPECT_EQ(decide(fetch, kOwn, {{"x-marvek-channel", "7"}}), "error data not found");
  EXPECT_EQ(decide(fetch, kOwn, {{"x-marvek-channel", "seven"}}),
            "error missing channel id header");
  // 4294967296 is 2^32, one more than a 32-bit channel number can hold. Were it wrapped to 0, the
  // answer would be "data not found" instead.
  EXPECT_EQ(decide(fetch, kOwn, {{"x-marvek-channel", "4294967296"}}),
            "error missing channel id header");
  channel_data_[7] = "queued";
  // Fetching needs no grant even from a foreign page, and it takes the entry out: the same number
  // finds nothing the second time.
  EXPECT_EQ(decide(fetch, kForeign, {{"x-marvek-channel", "7"}}), "ok bytes queued");
  EXPECT_EQ(decide(fetch, kOwn, {{"x-marvek-channel", "7"}}), "error data not found");
}

TEST_F(DecideCommand, AWrongKeyGetsNoAnswer) {
  CommandRequest request;
  // The fetch command needs no grant, so the key alone can be what stops these requests.
  request.command = "plugin:marvek-channel|fetch";
  request.origin = url(kOwn);
  // An empty key, one of the wrong length, and one of the right length with the wrong characters.
  for (const char* key : {"", "wrong", "00000000000000000000"}) {
    request.key = key;
    EXPECT_TRUE(std::holds_alternative<WrongKey>(decide_command(request, context()))) << key;
  }
}

// The lookup is real: a grant changes the answer, a denial beats it, and each must match the
// window and origin of the request.
TEST_F(DecideCommand, AGrantLetsAGroupCommandThroughToItsMissingGroup) {
  grants_.allowed_commands["plugin:window|start_dragging"] = {for_main(kOwn)};
  // "Not found" naming only start_dragging shows that the check was passed; a refusal by the check
  // names the full command.
  EXPECT_EQ(decide("plugin:window|start_dragging", kOwn), "error Command start_dragging not found");
  EXPECT_EQ(decide("plugin:window|start_dragging", kForeign),
            "error Command plugin:window|start_dragging not allowed by ACL");

  // The allowing grant stays in place, so the refusal that follows comes from the denial winning.
  grants_.denied_commands["plugin:window|start_dragging"] = {for_main()};
  EXPECT_EQ(decide("plugin:window|start_dragging", kOwn),
            "error Command plugin:window|start_dragging not allowed by ACL");
}

TEST_F(DecideCommand, ApplicationGrantsMakeOwnPagesPassTheCheck) {
  // With this flag set, own pages lose their free pass for plain commands and need a matching
  // grant as well.
  grants_.app_grants_present = true;
  EXPECT_EQ(decide("made_up", kOwn), "error Command made_up not allowed by ACL");
  // No window is listed, so the match has to come from the web view pattern ma*.
  grants_.allowed_commands["made_up"] = {Grant{{}, {"ma*"}, std::nullopt, {}}};
  EXPECT_EQ(decide("made_up", kOwn), "error Command made_up not found");
}

TEST(FindGrant, MatchesWindowOrWebViewAndOrigin) {
  GrantSet grants;
  // The window pattern does not fit, so the web view main has to carry the match. The origin
  // pattern requires a dot before example.test, which is why the bare domain fails below, while
  // the path of the page's address does not get in the way.
  grants.allowed_commands["c"] = {Grant{{"other"}, {"main"}, "https://*.example.test", {}}};
  const Url own = url("https://app.example.test/page");
  EXPECT_EQ(find_grant(grants, "c", "x", "main", own), GrantMatch::allowed);
  EXPECT_EQ(find_grant(grants, "c", "x", "y", own), GrantMatch::none);
  EXPECT_EQ(find_grant(grants, "c", "x", "main", url("https://example.test")), GrantMatch::none);
  EXPECT_EQ(find_grant(grants, "d", "x", "main", own), GrantMatch::none);
}

}  // namespace
}  // namespace mt
