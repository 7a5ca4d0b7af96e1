// What one request can cost the host: no request builds a value, so memory beyond the request's
// own text stays small whatever the text holds.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "host/bridge/bridge.h"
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

// Checking the syntax of a body holds a bit for each level of nesting and nothing else.
TEST_F(BridgeCost, AKeylessRequestCostsLittleWhateverItsJsonHolds) {
  const std::string bodies[] = {
      small_values(kTextSize),
      "[\"" + std::string(kTextSize, 'a') + "\"]",
      "[0." + std::string(kTextSize, '0') + "1]",
      std::string(kTextSize / 2, '[') + std::string(kTextSize / 2, ']'),
  };
  for (const std::string& body : bodies) {
    HttpRequest request = post("wrongwrongwrongwrong", body);
    test::AllocationMeter meter;
    EXPECT_FALSE(bridge_.scheme_request(std::move(request), kMain));
    // Nesting half the text deep: a bit per level, twice over while the stack grows.
    EXPECT_LT(meter.peak_bytes(), kSmallCost + kTextSize / 8) << body.substr(0, 8);
  }
  EXPECT_NE(diagnostics_.str(), "");
}

// A body that does not parse gets the JSON library's message, which quotes what the library read
// since the last string or number: eight bytes for each control character, and written out
// several times over, up to about 45 times the body. The host hands the library only a few
// characters that stop it the same way, and quotes a bounded part of the run itself.
TEST_F(BridgeCost, ABodyThatDoesNotParseCostsLittleAndItsMessageIsBounded) {
  std::string unexpected_end = small_values(kTextSize);
  unexpected_end.back() = ',';
  const std::string newlines(kTextSize, '\n');
  const struct {
    std::string body;
    std::string message_start;
    std::string message_end;
  } cases[] = {
      {unexpected_end,
       "[json.exception.parse_error.101] parse error at line 1, column 4194305: syntax error "
       "while parsing value - unexpected end of input",
       "; expected '[', '{', or a literal"},
      {"[" + newlines + "x",
       "[json.exception.parse_error.101] parse error at line 4194305, column 1: syntax error "
       "while parsing value - invalid literal; last read: '[<U+000A><U+000A>",
       "<U+000A><U+000A>x'"},
      {std::string(kTextSize, '[') + "x", "", "[[[[x'"},
      {"\"" + std::string(kTextSize, 'a') + "\n", "", "aaaa<U+000A>'"},
  };
  for (const auto& [body, message_start, message_end] : cases) {
    HttpRequest request = post("wrongwrongwrongwrong", body);
    std::size_t peak = 0;
    std::optional<HttpResponse> answer;
    {
      test::AllocationMeter meter;
      answer = bridge_.scheme_request(std::move(request), kMain);
      peak = meter.peak_bytes();
    }
    // Nesting as deep as the text: a bit per level, twice over while the stack grows.
    EXPECT_LT(peak, kSmallCost + kTextSize / 4) << body.substr(0, 8);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    EXPECT_TRUE(answer->body.starts_with(message_start)) << answer->body.substr(0, 200);
    EXPECT_TRUE(answer->body.ends_with(message_end)) << answer->body;
    EXPECT_LT(answer->body.size(), 3000u);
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
