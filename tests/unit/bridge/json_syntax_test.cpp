// The parse message of JSON that does not parse: the library's own, but never quoting more than
// a bounded part of what it read.

#include "host/bridge/json_syntax.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace mt {
namespace {

using namespace std::string_literals;

std::string library_message(const std::string& text) {
  try {
    const auto parsed = nlohmann::json::parse(text);
    return parsed.is_discarded() ? "discarded" : "parsed";
  } catch (const nlohmann::json::exception& error) {
    return error.what();
  }
  return "parsed";
}

std::string our_message(const std::string& text) {
  const auto checked = check_json_syntax(text);
  return checked ? "parsed" : checked.error().message;
}

// Every way the library stops, at every place it can stop, with runs short enough that it
// quotes them whole: the message is the library's, byte for byte.
TEST(JsonSyntaxMessage, OrdinaryFaultsGetTheLibrarysMessage) {
  const std::string cases[] = {
      "",
      " ",
      "\n\n  ",
      "[",
      "[1,",
      "{",
      R"({"a")",
      R"({"a":)",
      R"({"a":1)",
      R"({"a":1,)",
      "[1 2]",
      "[1\n2",
      "[1 2\n",
      "[1\n\n2\n]",
      "1 2",
      "1\n2",
      "[1,]",
      R"({"a":1,})",
      "{1:2}",
      R"({"a" 1})",
      R"({"a":1 "b":2})",
      "[true false]",
      "tru",
      "[tru",
      "[true, fals ]",
      "nul",
      "x",
      "  x",
      "[x",
      "[1,\n  x",
      "{x",
      R"({"a"x)",
      R"({"a":x)",
      "/* no comments */ 1",
      "\"abc",
      "[\"a\nb\"]",
      "\"\t\"",
      R"("\q")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\uD800")",
      R"("\uD800\u0041")",
      R"("\uD800\uDBFF")",
      R"("\uDC00")",
      "\"\xC3\x28\"",
      "\"\xE0\x80\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xFF\"",
      "[\xFF]",
      "-",
      "-x",
      "[-]",
      "1.",
      "1.e5",
      "1e",
      "1E+",
      "[1e-x]",
      "01",
      "[01]",
      "1e999",
      "[1, -1e999]",
      R"({"a":1e400})",
      "[1e999 2]",
      "\xEF\xBB",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBFx",
      // Two byte-order marks, then 1: split, or the escape would read the 1 as a hex digit.
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
      "\xEF\xBB\xBF\xEF\xBB\xBF"
      "1",
      "\xEFx",
      "[\xEF\xBB\xBF]",
      "\0"s,
      "[\0]"s,
      "[1\0"s,
      "[]]",
      "{}}",
      "[}",
      "{]",
      ":",
      ",",
      "]",
      "[[[[[[[[x",
      "{\"a\":[{\"b\":{\"c\":[1,2,{\"d\":tru}]}}]}",
      "{\"a\":[{\"b\":{\"c\":[1,2,{\"d\"::}]}}]}",
      "[\"x\",\r\n\t 12, nulll]",
      // What was read may look like the library's own words.
      "{\"coat line 1, column 3:\xFF",
      "[\"parse error at line 1, column 2: last read: '\", tru",
  };
  for (const std::string& text : cases) {
    const std::string expected = library_message(text);
    ASSERT_NE(expected, "parsed") << text;
    EXPECT_EQ(our_message(text), expected) << "text: " << text;
  }
  EXPECT_EQ(our_message(R"({"a":[1,2,{"b":null}]})"), "parsed");
}

// `raw` cut as the message cuts it: the first and last 128 bytes around the count of the rest.
std::string cut(const std::string& raw, const std::string& escaped_head,
                const std::string& escaped_tail) {
  return escaped_head + "<" + std::to_string(raw.size() - 256) + " bytes cut>" + escaped_tail;
}

// A long run of what the library keeps before a fault: the message is the library's with its
// quote cut in the middle, the cut marked.
TEST(JsonSyntaxMessage, ALongRunIsQuotedCut) {
  const struct {
    std::string name;
    std::string text;
    std::string quote;
  } cases[] = {
      {"blanks", "[" + std::string(1000, ' ') + "x",
       cut(std::string(1002, ' '), "[" + std::string(127, ' '), std::string(127, ' ') + "x")},
      {"newlines", "[" + std::string(300, '\n') + "x", ""},
      {"brackets", std::string(5000, '[') + "nul!",
       cut(std::string(5004, '['), std::string(128, '['), std::string(124, '[') + "nul!")},
      {"after a number", "[1," + std::string(400, '\t') + "x", ""},
      {"a long string", "[\"" + std::string(3000, 'a') + "\n\"]", ""},
      {"an unterminated string", "[\"" + std::string(3000, 'b'), ""},
      {"a huge number", "[1" + std::string(2000, '0') + "]", ""},
  };
  for (const auto& [name, text, quote] : cases) {
    SCOPED_TRACE(name);
    const std::string message = our_message(text);
    const std::string expected = library_message(text);
    // Everything but the quote is the library's.
    const std::size_t open = expected.find('\'');
    const std::size_t close = expected.rfind('\'');
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(message.substr(0, open + 1), expected.substr(0, open + 1));
    const std::size_t our_close = message.rfind('\'');
    EXPECT_EQ(message.substr(our_close), expected.substr(close));
    const std::string ours = message.substr(open + 1, our_close - open - 1);
    const std::string theirs = expected.substr(open + 1, close - open - 1);
    // The library's quote begins and ends as ours does, and ours says how much it left out.
    const std::size_t marker = ours.find(" bytes cut>");
    ASSERT_NE(marker, std::string::npos) << ours;
    const std::size_t marker_start = ours.rfind('<', marker);
    EXPECT_TRUE(theirs.starts_with(ours.substr(0, marker_start)));
    EXPECT_TRUE(theirs.ends_with(ours.substr(marker + 11)));
    EXPECT_LE(ours.size(), 256 * 8 + 32);
    if (!quote.empty()) {
      EXPECT_EQ(ours, quote);
    }
  }
}

TEST(JsonSyntaxMessage, TheQuoteIsCutBetweenCharactersAndControlCharactersWrittenOut) {
  EXPECT_EQ(quote_what_was_read("a\nb\x1f"), "a<U+000A>b<U+001F>");
  EXPECT_EQ(quote_what_was_read(std::string(256, 'z')), std::string(256, 'z'));
  // "é" is two bytes: the head stops before it, the tail starts after it.
  const std::string raw = std::string(127, 'a') + "\xC3\xA9" + std::string(200, 'b') + "\xC3\xA9" +
                          std::string(127, 'c');
  EXPECT_EQ(quote_what_was_read(raw),
            std::string(127, 'a') + "<204 bytes cut>" + std::string(127, 'c'));
  const std::string newlines(1000, '\n');
  std::string escaped;
  for (int i = 0; i < 128; ++i) {
    escaped += "<U+000A>";
  }
  EXPECT_EQ(quote_what_was_read(newlines), escaped + "<744 bytes cut>" + escaped);
}

}  // namespace
}  // namespace mt
