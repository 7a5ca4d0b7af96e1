#include "common/url.h"

#include <gtest/gtest.h>

namespace mt {
namespace {

struct ParseCase {
  const char* input;
  const char* text;
  const char* scheme;
  const char* host;
  std::optional<std::uint16_t> port;
  const char* path;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.input;
}

class UrlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, NormalisesItsParts) {
  const ParseCase& c = GetParam();
  const auto url = Url::parse_absolute(c.input);
  ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message;
  EXPECT_EQ(url.value().text(), c.text);
  EXPECT_EQ(url.value().scheme(), c.scheme);
  EXPECT_EQ(url.value().host(), c.host);
  EXPECT_EQ(url.value().port(), c.port);
  EXPECT_EQ(url.value().path(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParse,
    testing::Values(
        ParseCase{"https://localhost:8443/", "https://localhost:8443/", "https", "localhost", 8443,
                  "/"},
        ParseCase{"HTTPS://App.Example.COM", "https://app.example.com/", "https", "app.example.com",
                  std::nullopt, "/"},
        ParseCase{"https://h/a/./b/../c?q=1#f", "https://h/a/c?q=1#f", "https", "h", std::nullopt,
                  "/a/c"},
        ParseCase{"https://h:/", "https://h:/", "https", "h", std::nullopt, "/"},
        ParseCase{"https://[::1]:9/", "https://[0000:0000:0000:0000:0000:0000:0000:0001]:9/",
                  "https", "::1", 9, "/"},
        ParseCase{"about:blank", "about:blank", "about", "", std::nullopt, "blank"},
        ParseCase{"https://h/%7euser", "https://h/~user", "https", "h", std::nullopt, "/~user"}));

TEST(Url, RejectsWhatIsNotAnAbsoluteUrl) {
  for (const char* input : {"", "not a url", "/relative/path", "//host/path", "https://h:99999/",
                            "https://h:8x/", "https://exa mple.com/",
                            // Their paths would read as a host once written out.
                            "https:/.//evil.example/", "x:/a/..//evil.example/"}) {
    EXPECT_FALSE(Url::parse_absolute(input).ok()) << '"' << input << '"';
  }
}

// A URL's text reads back as the same URL, whatever dot segments it started with.
TEST(Url, TextReadsBackAsTheSameUrl) {
  for (const char* input : {"https://h/a/./b/../c", "x:/a/./b", "about:blank", "https://[::1]:8/",
                            "mailto:someone@example.test"}) {
    const auto url = Url::parse_absolute(input);
    ASSERT_TRUE(url.ok()) << input;
    EXPECT_EQ(Url::parse_absolute(url.value().text()).value(), url.value()) << input;
  }
  const auto base = Url::parse_absolute("ipc+s:/");
  ASSERT_TRUE(base.ok());
  EXPECT_FALSE(base.value().resolve(".//l/").ok());
}

TEST(Url, ResolvesAReferenceAgainstItself) {
  const auto base = Url::parse_absolute("https://app.example.com/");
  ASSERT_TRUE(base.ok());
  const auto page = base.value().resolve("index.html");
  ASSERT_TRUE(page.ok()) << page.error().message;
  EXPECT_EQ(page.value().text(), "https://app.example.com/index.html");
  EXPECT_EQ(base.value().resolve("https://other.test/x").value().text(), "https://other.test/x");
  EXPECT_FALSE(base.value().resolve("a b").ok());
}

}  // namespace
}  // namespace mt
