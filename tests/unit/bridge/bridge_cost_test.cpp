// What one request can cost the host: no request builds a value, so memory beyond the request's
// own text stays small whatever the text holds.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "host/bridge/bridge.h"
#include "host/bridge/json_syntax.h"
#include "tests/unit/bridge/allocation_meter.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

constexpr RequestSource kMain{"main", "main"};
constexpr std::size_t kTextSize = std::size_t{4} * 1024 * 1024;
// Far below what a parsed value of kTextSize bytes of small values takes: tens of bytes each.
constexpr std::size_t kSmallCost = std::size_t{64} * 1024;

// "[{},{},…,{}]" of about `size` bytes.
std::string small_values(std::size_t size) {
  std::string text = "[{}";
  while (text.size() + 4 <= size) {
    text += ",{}";
  }
  return text + "]";
}

class BridgeCost : public testing::Test {
 protected:
  HttpRequest post(std::string key, std::string body) {
    return {"POST",
            "/made_up_command",
            {{"x-marvek-key", std::move(key)},
             {"origin", "https://app.example.test"},
             {"x-marvek-callback", "11"},
             {"x-marvek-error", "22"},
             {"content-type", "application/json"}},
            std::move(body)};
  }
  std::string key() const { return std::string(test::test_key().text()); }

  GrantSet grants_;
  std::ostringstream diagnostics_;
  CommandBridge bridge_{test::test_key(), Url::parse_absolute(test::kTestAddress).value(), grants_,
                        diagnostics_};
};

// Arrays nested as deep as they may be, side by side in one array, to about `size` bytes.
std::string deepest_nesting(std::size_t size) {
  const std::string deepest =
      std::string(kDeepestNesting - 1, '[') + std::string(kDeepestNesting - 1, ']');
  std::string text = "[" + deepest;
  while (text.size() + deepest.size() + 2 <= size) {
    text += "," + deepest;
  }
  return text + "]";
}

// Checking the syntax of a body holds a fixed record of its nesting and nothing else.
TEST_F(BridgeCost, AKeylessRequestCostsLittleWhateverItsJsonHolds) {
  const std::string bodies[] = {
      small_values(kTextSize),
      "[\"" + std::string(kTextSize, 'a') + "\"]",
      "[0." + std::string(kTextSize, '0') + "1]",
      deepest_nesting(kTextSize),
  };
  for (const std::string& body : bodies) {
    HttpRequest request = post("wrongwrongwrongwrong", body);
    test::AllocationMeter meter;
    EXPECT_FALSE(bridge_.scheme_request(std::move(request), kMain));
    EXPECT_LT(meter.peak_bytes(), kSmallCost) << body.substr(0, 8);
  }
  EXPECT_NE(diagnostics_.str(), "");
}

// A body that does not parse gets a message that names where, without quoting the body: it costs
// as little as one that parses, and the message stays short.
TEST_F(BridgeCost, ABodyThatDoesNotParseCostsLittleAndItsMessageIsBounded) {
  std::string unexpected_end = small_values(kTextSize);
  unexpected_end.back() = ',';
  const std::string newlines(kTextSize, '\n');
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {unexpected_end, "invalid JSON: expected a value, but the text ends at line 1, column " +
                           std::to_string(unexpected_end.size() + 1)},
      {"[" + newlines + "x", "invalid JSON: expected a value or ']' at line 4194305, column 1"},
      {std::string(kTextSize, '[') + "x",
       "invalid JSON: nesting deeper than 16384 levels at line 1, column 16385"},
      {"\"" + std::string(kTextSize, 'a') + "\n",
       "invalid JSON: unescaped control character in a string at line 1, column 4194306"},
  };
  for (const auto& [body, message] : cases) {
    HttpRequest request = post("wrongwrongwrongwrong", body);
    std::size_t peak = 0;
    std::optional<HttpResponse> answer;
    {
      test::AllocationMeter meter;
      answer = bridge_.scheme_request(std::move(request), kMain);
      peak = meter.peak_bytes();
    }
    EXPECT_LT(peak, kSmallCost) << body.substr(0, 8);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    EXPECT_EQ(answer->body, message);
  }
}

TEST_F(BridgeCost, TheKeyDoesNotMakeTheHostBuildTheArguments) {
  HttpRequest request = post(key(), small_values(kTextSize));
  test::AllocationMeter meter;
  const auto answer = bridge_.scheme_request(std::move(request), kMain);
  EXPECT_LT(meter.peak_bytes(), kSmallCost);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, R"("Command made_up_command not found")");
}

TEST_F(BridgeCost, AKeylessMessageOfSmallValuesAndManyHeadersCostsLittle) {
  std::string headers = R"({"h0":"v")";
  for (int i = 1; headers.size() < kTextSize / 4; ++i) {
    headers += ",\"h" + std::to_string(i) + "\":\"v\"";
  }
  const std::string message = R"({"command":"made_up_command","success":1,"failure":2,)"
                              R"("key":"wrongwrongwrongwrong","options":{"headers":)" +
                              headers + R"(}},"arguments":)" + small_values(kTextSize) + "}";
  test::AllocationMeter meter;
  EXPECT_FALSE(
      bridge_.script_message(message, Url::parse_absolute(test::kTestAddress).value(), kMain));
  EXPECT_LT(meter.peak_bytes(), kSmallCost);
  EXPECT_NE(diagnostics_.str(), "");
}

}  // namespace
}  // namespace mt
