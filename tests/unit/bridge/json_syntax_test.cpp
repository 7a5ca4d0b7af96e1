// The host's one reader of untrusted JSON: what it takes, each way a text can go wrong and the
// message that says so, and its bounds.

#include "host/bridge/json_syntax.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace mt {
namespace {

using namespace std::string_literals;

std::string verdict(std::string_view text) {
  const auto checked = check_json_syntax(text);
  return checked ? "valid" : checked.error().message;
}

// JSON texts of every kind, which the JSON library takes too.
TEST(JsonSyntax, TakesEveryKindOfValue) {
  const std::string cases[] = {
      "{}",
      "[]",
      "0",
      "-0",
      "-12.5e+10",
      "3E-2",
      "true",
      "false",
      "null",
      R"("")",
      R"("\"\\\/\b\f\n\r\t\u0041\u00e9\uD83D\uDE00")",
      "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"",
      " \t\r\n[ 1 , {\"a\" : null , \"\" : [ ] } , true,false ] \n",
      R"({"a":[1,2,{"b":null}],"c":{"d":{}}})",
      "\xEF\xBB\xBF{}",
      "\xEF\xBB\xBF 7 ",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(verdict(text), "valid") << text;
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
  }
}

// Numbers are read by their grammar alone: nothing reads their value, so one too large for a
// double is as good as any (the library refuses those).
TEST(JsonSyntax, TakesNumbersOfAnySize) {
  for (const std::string& text : {"1e999"s, "[-1e400]"s, "[1" + std::string(2000, '0') + "]",
                                  "0." + std::string(5000, '0') + "1"}) {
    EXPECT_EQ(verdict(text), "valid") << text.substr(0, 10);
  }
}

// A NUL byte is no blank: the library ends its input there and takes what came before it.
TEST(JsonSyntax, TakesNothingAfterTheValueNotEvenAfterANulByte) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"1\0"s, "expected the end of the text at line 1, column 2"},
      {"[1]\0garbage"s, "expected the end of the text at line 1, column 4"},
      {"[\0]"s, "expected a value or ']' at line 1, column 2"},
      {"\0"s, "expected a value at line 1, column 1"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(verdict(text), "invalid JSON: " + message) << "text: " << text;
  }
}

// Each way a text can go wrong, with the message: what was expected or is wrong, and where
// (lines end at a line feed, columns count characters).
TEST(JsonSyntax, SaysWhatIsWrongAndWhere) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      // Where a value belongs.
      {"", "expected a value, but the text ends at line 1, column 1"},
      {"\n\n  ", "expected a value, but the text ends at line 3, column 3"},
      {"this is not JSON", "expected a value at line 1, column 1"},
      {"tru", "expected a value at line 1, column 1"},
      {"nul", "expected a value at line 1, column 1"},
      {"/* no comments */ 1", "expected a value at line 1, column 1"},
      {"'a'", "expected a value at line 1, column 1"},
      {"[1,", "expected a value, but the text ends at line 1, column 4"},
      {"[1,]", "expected a value at line 1, column 4"},
      {"[1,\n  x", "expected a value at line 2, column 3"},
      {R"({"a":)", "expected a value, but the text ends at line 1, column 6"},
      {R"({"a":x)", "expected a value at line 1, column 6"},
      {R"({"a"::})", "expected a value at line 1, column 6"},
      {"[\xFF]", "expected a value or ']' at line 1, column 2"},
      {"+1", "expected a value at line 1, column 1"},
      {".5", "expected a value at line 1, column 1"},
      // After "[" and "{".
      {"[", "expected a value or ']', but the text ends at line 1, column 2"},
      {"[}", "expected a value or ']' at line 1, column 2"},
      {"{", "expected a member name or '}', but the text ends at line 1, column 2"},
      {"{]", "expected a member name or '}' at line 1, column 2"},
      {"{1:2}", "expected a member name or '}' at line 1, column 2"},
      {"{a:2}", "expected a member name or '}' at line 1, column 2"},
      {R"({"a":1,})", "expected a member name at line 1, column 8"},
      {R"({"a":1,)", "expected a member name, but the text ends at line 1, column 8"},
      // Between names, values and items.
      {R"({"a")", "expected ':', but the text ends at line 1, column 5"},
      {R"({"a" 1})", "expected ':' at line 1, column 6"},
      {R"({"a",1})", "expected ':' at line 1, column 5"},
      {"[1 2]", "expected ',' or ']' at line 1, column 4"},
      {"[1\n\n2\n]", "expected ',' or ']' at line 3, column 1"},
      {"[true false]", "expected ',' or ']' at line 1, column 7"},
      {"[truex]", "expected ',' or ']' at line 1, column 6"},
      {"[1}", "expected ',' or ']' at line 1, column 3"},
      {"[1", "expected ',' or ']', but the text ends at line 1, column 3"},
      {R"({"a":1 "b":2})", "expected ',' or '}' at line 1, column 8"},
      {R"({"a":1])", "expected ',' or '}' at line 1, column 7"},
      {"{\"a\":[{\"b\":{\"c\":[1,2,{\"d\":tru}]}}]}", "expected a value at line 1, column 27"},
      // After the value.
      {"1 2", "expected the end of the text at line 1, column 3"},
      {"[]]", "expected the end of the text at line 1, column 3"},
      {"{}}", "expected the end of the text at line 1, column 3"},
      {"01", "leading zero in a number at line 1, column 1"},
      {"{} x", "expected the end of the text at line 1, column 4"},
      // Strings.
      {"\"abc", "unterminated string at line 1, column 1"},
      {"[\"abc\\", "unterminated string at line 1, column 2"},
      {"[\"a\nb\"]", "unescaped control character in a string at line 1, column 4"},
      {"\"\t\"", "unescaped control character in a string at line 1, column 2"},
      {"\"\0\""s, "unescaped control character in a string at line 1, column 2"},
      {R"("ab\q")", "invalid escape in a string at line 1, column 4"},
      {R"("\u12")", R"(invalid \u escape in a string at line 1, column 2)"},
      {R"("\u12G4")", R"(invalid \u escape in a string at line 1, column 2)"},
      {R"("\U0041")", "invalid escape in a string at line 1, column 2"},
      {R"("\uD800")", "unpaired surrogate in a string at line 1, column 2"},
      {R"("\uD800\u0041")", "unpaired surrogate in a string at line 1, column 2"},
      {R"("\uD800\uDBFF")", "unpaired surrogate in a string at line 1, column 2"},
      {R"("\uD800\n")", "unpaired surrogate in a string at line 1, column 2"},
      {R"("x\uDC00")", "unpaired surrogate in a string at line 1, column 3"},
      {"\"\xC3\x28\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xC0\xAF\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xE0\x80\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xE2\x82\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\xFF\"", "invalid UTF-8 in a string at line 1, column 2"},
      {"\"\x80\"", "invalid UTF-8 in a string at line 1, column 2"},
      {R"({"a\x":1})", "invalid escape in a string at line 1, column 4"},
      // Numbers.
      {"-", "expected a digit, but the text ends at line 1, column 2"},
      {"-x", "expected a digit at line 1, column 2"},
      {"[-]", "expected a digit at line 1, column 3"},
      {"1.", "expected a digit, but the text ends at line 1, column 3"},
      {"1.e5", "expected a digit at line 1, column 3"},
      {"1e", "expected a digit, but the text ends at line 1, column 3"},
      {"1E+", "expected a digit, but the text ends at line 1, column 4"},
      {"[1e-x]", "expected a digit at line 1, column 5"},
      {"[-01]", "leading zero in a number at line 1, column 3"},
      // The byte-order mark: one, at the start, and not counted as a column.
      {"\xEF\xBB\xBF", "expected a value, but the text ends at line 1, column 1"},
      {"\xEF\xBB\xBFx", "expected a value at line 1, column 1"},
      {"\xEF\xBB", "expected a value at line 1, column 1"},
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "1",
       "expected a value at line 1, column 1"},
      {"[\xEF\xBB\xBF]", "expected a value or ']' at line 1, column 2"},
      // Columns count characters, not bytes; a carriage return ends no line.
      {"[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\" x]", "expected ',' or ']' at line 1, column 8"},
      {"[1,\r\n\"\xC3\xA9\" \"b\"]", "expected ',' or ']' at line 2, column 5"},
      {"[1,\r2 3]", "expected ',' or ']' at line 1, column 7"},
      // What was read may look like the message's own words.
      {"[\"expected a value at line 1, column 2\", tru", "expected a value at line 1, column 42"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(verdict(text), "invalid JSON: " + message) << "text: " << text;
    // Every text refused here is refused by the library too.
    EXPECT_FALSE(nlohmann::json::accept(text)) << "text: " << text;
  }
}

std::string nested(std::size_t depth, std::string_view inner = "0") {
  std::string text;
  for (std::size_t level = 0; level < depth; ++level) {
    text += level % 2 == 0 ? "[" : R"({"":)";
  }
  text += inner;
  for (std::size_t level = depth; level > 0; --level) {
    text += (level - 1) % 2 == 0 ? "]" : "}";
  }
  return text;
}

// Arrays and objects nest as deep as the bound, and a text that goes one level deeper is refused
// at the bracket that does, whatever follows.
TEST(JsonSyntax, NestsAsDeepAsTheBoundAndNoDeeper) {
  EXPECT_EQ(verdict(nested(kDeepestNesting)), "valid");
  EXPECT_EQ(verdict(nested(kDeepestNesting - 1, "[1]")), "valid");
  EXPECT_EQ(verdict(std::string(kDeepestNesting, '[') + std::string(kDeepestNesting, ']')),
            "valid");
  const std::string too_deep =
      "invalid JSON: nesting deeper than 16384 levels at line 1, column 16385";
  EXPECT_EQ(verdict(std::string(kDeepestNesting + 1, '[') + std::string(kDeepestNesting + 1, ']')),
            too_deep);
  EXPECT_EQ(verdict(std::string(kDeepestNesting, '[') + "{}" + std::string(kDeepestNesting, ']')),
            too_deep);
  EXPECT_EQ(verdict(std::string(4 * kDeepestNesting, '[')), too_deep);
  // A level closed is a level given back: a long run of shallow containers is fine.
  std::string siblings = "[";
  for (std::size_t i = 0; i < 2 * kDeepestNesting; ++i) {
    siblings += "[{}],";
  }
  EXPECT_EQ(verdict(siblings + "[]]"), "valid");
  // What a level holds is kept for its own closing: an object deep inside arrays, and arrays
  // inside objects, close with their own brackets only.
  EXPECT_EQ(verdict(std::string(100, '[') + R"({"a":[[{"b":1}]]})" + std::string(100, ']')),
            "valid");
  EXPECT_EQ(verdict(std::string(100, '[') + R"({"a":[[{"b":1}]])" + std::string(101, ']')),
            "invalid JSON: expected ',' or '}' at line 1, column 117");
  EXPECT_EQ(verdict(R"({"a":)" + std::string(64, '[') + std::string(64, ']') + "]"),
            "invalid JSON: expected ',' or '}' at line 1, column 134");
}

// The message names a place, never quotes the text: its size does not grow with the text's.
TEST(JsonSyntax, TheMessageStaysShortWhateverTheText) {
  constexpr std::size_t kSize = std::size_t{4} * 1024 * 1024;
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"[" + std::string(kSize, ' ') + "x",
       "invalid JSON: expected a value or ']' at line 1, column 4194306"},
      {"[" + std::string(kSize, '\n') + "x",
       "invalid JSON: expected a value or ']' at line 4194305, column 1"},
      {"[\"" + std::string(kSize, 'a') + "\n\"]",
       "invalid JSON: unescaped control character in a string at line 1, column 4194307"},
      {"[\"" + std::string(kSize, 'b'), "invalid JSON: unterminated string at line 1, column 2"},
      {std::string(kSize, '\t') + std::string(kSize, '\x01'),
       "invalid JSON: expected a value at line 1, column 4194305"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(verdict(text), message) << text.substr(0, 8);
  }
}

}  // namespace
}  // namespace mt
