#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace mt {
namespace {

TEST(Utf8, AcceptsWellFormedTextOnly) {
  for (const char* good :
       {"", "plain", "caf\xc3\xa9", "\xe2\x9c\x93", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf"}) {
    EXPECT_TRUE(is_valid_utf8(good)) << good;
  }
  for (const char* bad : {"\xff", "\xc3", "\xc3\x28", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
                          "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\x80", "ok\xe2\x9c"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
}

TEST(PercentDecode, DecodesPairsOfHexDigitsOnly) {
  EXPECT_EQ(percent_decode("a%20b%2f%2F"), "a b//");
  EXPECT_EQ(percent_decode("%"), "%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g0%%41"), "%g0%A");
  EXPECT_EQ(percent_decode("%00"), std::string(1, '\0'));
}

TEST(ParseDecimal, TakesPlainDigitsThatFit32Bits) {
  EXPECT_EQ(parse_decimal_u32("0"), 0U);
  EXPECT_EQ(parse_decimal_u32("4294967295"), 4294967295U);
  EXPECT_EQ(parse_decimal_u32("0000000007"), 7U);
  for (const char* bad : {"", "4294967296", "-1", "+1", " 1", "1 ", "1e3", "0x1", "00000000001"}) {
    EXPECT_EQ(parse_decimal_u32(bad), std::nullopt) << bad;
  }
}

TEST(Split, KeepsEveryPartEmptyOnesToo) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(split("1.2.3", '.'), (Parts{"1", "2", "3"}));
  EXPECT_EQ(split("a,,b,", ','), (Parts{"a", "", "b", ""}));
  EXPECT_EQ(split(",a", ','), (Parts{"", "a"}));
  EXPECT_EQ(split("", ','), (Parts{""}));
  EXPECT_EQ(split("no separator", ','), (Parts{"no separator"}));
}

TEST(ReplaceAll, FillsEveryOccurrenceAndNeverItsOwnValue) {
  struct Case {
    std::string_view text;
    std::string_view value;
    std::string_view filled;
  };
  const Case cases[] = {
      {"@K@ and @K@", "key", "key and key"},
      {"@K@@K@", "1", "11"},
      {"none here", "key", "none here"},
      {"@K@", "", ""},
      // A value that holds the placeholder is not filled again.
      {"@K@-@K@", "@K@", "@K@-@K@"},
      {"@K", "key", "@K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(replace_all(c.text, "@K@", c.value), c.filled);
  }
  EXPECT_EQ(replace_all("text", "", "x"), "text");
}

}  // namespace
}  // namespace mt
