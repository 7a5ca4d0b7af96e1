#include "common/url.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
        ParseCase{"https://h/%7euser", "https://h/~user", "https", "h", std::nullopt, "/~user"},
        // Ports: any number of digits up to 65535, the text as written.
        ParseCase{"https://h:", "https://h:/", "https", "h", std::nullopt, "/"},
        ParseCase{"https://h:0/", "https://h:0/", "https", "h", 0, "/"},
        ParseCase{"https://h:00443/", "https://h:00443/", "https", "h", 443, "/"},
        ParseCase{"https://h:65535/", "https://h:65535/", "https", "h", 65535, "/"},
        ParseCase{"https://:80/", "https://:80/", "https", "", 80, "/"},
        // Userinfo keeps its case; the host is what follows the "@".
        ParseCase{"https://U%7eser:%5A@EX%41MPLE.com:8/%7e%2f%c3?%7e%2a#%7e%2a",
                  "https://U~ser:Z@example.com:8/~%2F%C3?~%2A#~%2A", "https", "example.com", 8,
                  "/~%2F%C3"},
        ParseCase{"https://u:p:q@h/", "https://u:p:q@h/", "https", "h", std::nullopt, "/"},
        ParseCase{"https://@h/", "https://@h/", "https", "h", std::nullopt, "/"},
        ParseCase{"https://u@:/", "https://u@:/", "https", "", std::nullopt, "/"},
        // Registered names and IPv4 addresses alike: anything of their characters.
        ParseCase{"https://127.0.0.1:80/", "https://127.0.0.1:80/", "https", "127.0.0.1", 80, "/"},
        ParseCase{"https://256.0.0.1/", "https://256.0.0.1/", "https", "256.0.0.1", std::nullopt,
                  "/"},
        ParseCase{"https://!$&'()*+,;=-._~/", "https://!$&'()*+,;=-._~/", "https",
                  "!$&'()*+,;=-._~", std::nullopt, "/"},
        ParseCase{"https://app%2Eexample.test/", "https://app.example.test/", "https",
                  "app.example.test", std::nullopt, "/"},
        ParseCase{"https://a%2fb/", "https://a%2Fb/", "https", "a%2Fb", std::nullopt, "/"},
        ParseCase{"https://%C3%A4.test/", "https://%C3%A4.test/", "https", "%C3%A4.test",
                  std::nullopt, "/"},
        // IPv6: written out in full in the text, in its short form as the host.
        ParseCase{"https://[::]/", "https://[0000:0000:0000:0000:0000:0000:0000:0000]/", "https",
                  "::", std::nullopt, "/"},
        ParseCase{"https://[1::]/", "https://[0001:0000:0000:0000:0000:0000:0000:0000]/", "https",
                  "1::", std::nullopt, "/"},
        ParseCase{"https://[1:2:3:4:5:6:7::]/",
                  "https://[0001:0002:0003:0004:0005:0006:0007:0000]/", "https", "1:2:3:4:5:6:7:0",
                  std::nullopt, "/"},
        ParseCase{"https://[2001:0:0:1:0:0:0:1]/",
                  "https://[2001:0000:0000:0001:0000:0000:0000:0001]/", "https", "2001:0:0:1::1",
                  std::nullopt, "/"},
        ParseCase{"https://[::FFFF:127.0.0.1]/",
                  "https://[0000:0000:0000:0000:0000:ffff:7f00:0001]/", "https", "::ffff:7f00:1",
                  std::nullopt, "/"},
        ParseCase{"https://[1:2:3:4:5:6:1.2.3.4]:/",
                  "https://[0001:0002:0003:0004:0005:0006:0102:0304]:/", "https",
                  "1:2:3:4:5:6:102:304", std::nullopt, "/"},
        ParseCase{"HTTPS://[V1.ABC:d]:8/x", "https://[v1.abc:d]:8/x", "https", "v1.abc:d", 8, "/x"},
        // Dot segments, also percent-encoded ones, and empty segments, which stay.
        ParseCase{"https://h/a/b/../../../c", "https://h/c", "https", "h", std::nullopt, "/c"},
        ParseCase{"https://h/a/%2E%2e/b/%2e", "https://h/b/", "https", "h", std::nullopt, "/b/"},
        ParseCase{"https://h/.../..a/.b", "https://h/.../..a/.b", "https", "h", std::nullopt,
                  "/.../..a/.b"},
        ParseCase{"https://h/a/b/..//c", "https://h/a//c", "https", "h", std::nullopt, "/a//c"},
        ParseCase{"https://h//a", "https://h//a", "https", "h", std::nullopt, "//a"},
        ParseCase{"x:/../a", "x:/a", "x", "", std::nullopt, "/a"},
        ParseCase{"x:.//a", "x:/a", "x", "", std::nullopt, "/a"},
        ParseCase{"x:../a", "x:a", "x", "", std::nullopt, "a"},
        ParseCase{"x:a/../b", "x:/b", "x", "", std::nullopt, "/b"},
        // Queries and fragments keep their dots, slashes and question marks.
        ParseCase{"https://h?q", "https://h/?q", "https", "h", std::nullopt, "/"},
        ParseCase{"https://h#", "https://h/#", "https", "h", std::nullopt, "/"},
        ParseCase{"https://h/?a?b/./c#?/..", "https://h/?a?b/./c#?/..", "https", "h", std::nullopt,
                  "/"},
        ParseCase{"https://h/?%7e&%2f=%3d", "https://h/?~&%2F=%3D", "https", "h", std::nullopt,
                  "/"},
        // No authority, or an empty one.
        ParseCase{"https://", "https:///", "https", "", std::nullopt, "/"},
        ParseCase{"file:///x", "file:///x", "file", "", std::nullopt, "/x"},
        ParseCase{"file:x", "file:x", "file", "", std::nullopt, "x"},
        ParseCase{"X:", "x:", "x", "", std::nullopt, ""},
        ParseCase{"x:?q#f", "x:?q#f", "x", "", std::nullopt, ""},
        ParseCase{"a:b:c", "a:b:c", "a", "", std::nullopt, "b:c"},
        ParseCase{"a+b-c.d:x", "a+b-c.d:x", "a+b-c.d", "", std::nullopt, "x"},
        ParseCase{"mailto:Some.One@Example.TEST", "mailto:Some.One@Example.TEST", "mailto", "",
                  std::nullopt, "Some.One@Example.TEST"},
        ParseCase{"https://h/%00%ff%25", "https://h/%00%FF%25", "https", "h", std::nullopt,
                  "/%00%FF%25"}));

TEST(Url, SaysWhereTheSyntaxFails) {
  struct Case {
    const char* input;
    std::size_t at;
  };
  const Case cases[] = {
      {"https://h/a b", 11},
      {"https://h/\xc3\xa9", 10},
      {"https://h/a\\b", 11},
      {"https://h/a[b]", 11},
      {"https://h/?a[b]", 12},
      {"https://h/#a#b", 12},
      {"https://h/%", 11},
      {"https://h/%4g", 12},
      {"https://a%zzb/", 10},
      {"https://h[/", 9},
      {"https://h]/", 9},
      {"https://u@@h/", 10},
      {"http://a:b@c:d@e/", 13},
      // Up to the "/" the text could still be userinfo.
      {"https://h:8x/", 12},
      {"https://h::/", 11},
      {"https://[::1]x/", 13},
      {"https://[::1]:x/", 14},
      {"https://[]/", 9},
      {"https://[::1/", 12},
      {"https://[:1]/", 9},
      {"https://[1:]/", 10},
      {"https://[12345::]/", 13},
      {"https://[1::2::3]/", 14},
      {"https://[1:2:3:4:5:6:7:8:9]/", 24},
      {"https://[1:2:3:4:5:6:7:1.2.3.4]/", 24},
      {"https://[::1.2.3]/", 16},
      {"https://[::1.2.3.256]/", 19},
      {"https://[::1.2.3.4.5]/", 18},
      {"https://[::1%25eth0]/", 12},
      {"https://[v.x]/", 10},
      {"https://[v1.]/", 12},
      {"https://[v1.a%20]/", 13},
      {"1a:x", 2},
      {"a_b:x", 3},
      {":x", 0},
      {"not a url", 3},
  };
  for (const Case& c : cases) {
    const auto url = Url::parse_absolute(c.input);
    ASSERT_FALSE(url.ok()) << c.input;
    EXPECT_EQ(url.error().message, "invalid URL syntax at character " + std::to_string(c.at))
        << c.input;
  }
}

TEST(Url, SaysWhatElseIsWrong) {
  const std::string relative = "relative URL without a base";
  const std::string slashes = "URL without a host whose path starts with //";
  const std::pair<const char*, std::string> cases[] = {
      {"https://h:65536/", "invalid port number"},
      {"https://[::1]:99999/", "invalid port number"},
      {"", relative},
      {"/relative/path", relative},
      {"//h:99999/", relative},
      {"?only=query", relative},
      {"#frag", relative},
      {"x:/a/..//b", slashes},
      {"x:a/..//b", slashes},
      {"x:.///a", slashes},
  };
  for (const auto& [input, error] : cases) {
    const auto url = Url::parse_absolute(input);
    ASSERT_FALSE(url.ok()) << input;
    EXPECT_EQ(url.error().message, error) << input;
  }
}

// Groups 1, 2, ... with "::" in every place and optionally a dotted ending standing for the two
// groups 9 and a: valid when the groups fill eight, or seven at most with "::".
TEST(Url, ReadsIpv6AddressesOfEveryShape) {
  constexpr int kNoGap = -1;
  for (int groups = 0; groups <= 9; ++groups) {
    for (const bool dotted : {false, true}) {
      for (int gap = kNoGap; gap <= groups; ++gap) {
        std::string address;
        std::vector<unsigned> head;
        std::vector<unsigned> tail;
        for (int i = 0; i < groups; ++i) {
          address += i == gap ? "::" : (i > 0 ? ":" : "");
          address += std::to_string(i + 1);
          (gap != kNoGap && i >= gap ? tail : head).push_back(static_cast<unsigned>(i + 1));
        }
        if (gap == groups) {
          address += "::";
        }
        if (dotted) {
          address += address.empty() || address.ends_with(':') ? "0.9.0.10" : ":0.9.0.10";
          std::vector<unsigned>& end = gap == kNoGap ? head : tail;
          end.push_back(9);
          end.push_back(10);
        }
        const std::size_t written = head.size() + tail.size();
        const bool valid = gap == kNoGap ? written == 8 : written <= 7;

        const auto url = Url::parse_absolute("https://[" + address + "]/");
        ASSERT_EQ(url.ok(), valid) << address;
        if (!valid) {
          continue;
        }
        std::vector<unsigned> all = head;
        all.resize(8 - tail.size(), 0);
        all.insert(all.end(), tail.begin(), tail.end());
        std::string full;
        for (const unsigned group : all) {
          char text[8];
          std::snprintf(text, sizeof text, "%04x", group);
          full += (full.empty() ? "" : ":") + std::string(text);
        }
        EXPECT_EQ(url.value().text(), "https://[" + full + "]/") << address;
      }
    }
  }
}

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

struct ResolveCase {
  const char* base;
  const char* reference;
  const char* text;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
  *out << c.base << " + \"" << c.reference << '"';
}

class UrlResolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(UrlResolve, GivesTheNormalisedTarget) {
  const ResolveCase& c = GetParam();
  const auto base = Url::parse_absolute(c.base);
  ASSERT_TRUE(base.ok()) << base.error().message;
  const auto target = base.value().resolve(c.reference);
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_EQ(target.value().text(), c.text);
  EXPECT_EQ(target.value(), Url::parse_absolute(c.text).value());
}

constexpr const char* kBase = "http://a/b/c/d;p?q";

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlResolve,
    testing::Values(
        // The examples of RFC 3986 §5.4, read strictly.
        ResolveCase{kBase, "g:h", "g:h"}, ResolveCase{kBase, "g", "http://a/b/c/g"},
        ResolveCase{kBase, "./g", "http://a/b/c/g"}, ResolveCase{kBase, "g/", "http://a/b/c/g/"},
        ResolveCase{kBase, "/g", "http://a/g"}, ResolveCase{kBase, "//g", "http://g/"},
        ResolveCase{kBase, "?y", "http://a/b/c/d;p?y"},
        ResolveCase{kBase, "g?y", "http://a/b/c/g?y"},
        ResolveCase{kBase, "#s", "http://a/b/c/d;p?q#s"},
        ResolveCase{kBase, "g#s", "http://a/b/c/g#s"},
        ResolveCase{kBase, "g?y#s", "http://a/b/c/g?y#s"},
        ResolveCase{kBase, ";x", "http://a/b/c/;x"}, ResolveCase{kBase, "g;x", "http://a/b/c/g;x"},
        ResolveCase{kBase, "g;x?y#s", "http://a/b/c/g;x?y#s"},
        ResolveCase{kBase, "", "http://a/b/c/d;p?q"}, ResolveCase{kBase, ".", "http://a/b/c/"},
        ResolveCase{kBase, "./", "http://a/b/c/"}, ResolveCase{kBase, "..", "http://a/b/"},
        ResolveCase{kBase, "../", "http://a/b/"}, ResolveCase{kBase, "../g", "http://a/b/g"},
        ResolveCase{kBase, "../..", "http://a/"}, ResolveCase{kBase, "../../", "http://a/"},
        ResolveCase{kBase, "../../g", "http://a/g"}, ResolveCase{kBase, "../../../g", "http://a/g"},
        ResolveCase{kBase, "../../../../g", "http://a/g"}, ResolveCase{kBase, "/./g", "http://a/g"},
        ResolveCase{kBase, "/../g", "http://a/g"}, ResolveCase{kBase, "g.", "http://a/b/c/g."},
        ResolveCase{kBase, ".g", "http://a/b/c/.g"}, ResolveCase{kBase, "g..", "http://a/b/c/g.."},
        ResolveCase{kBase, "..g", "http://a/b/c/..g"}, ResolveCase{kBase, "./../g", "http://a/b/g"},
        ResolveCase{kBase, "./g/.", "http://a/b/c/g/"},
        ResolveCase{kBase, "g/./h", "http://a/b/c/g/h"},
        ResolveCase{kBase, "g/../h", "http://a/b/c/h"},
        ResolveCase{kBase, "g;x=1/./y", "http://a/b/c/g;x=1/y"},
        ResolveCase{kBase, "g;x=1/../y", "http://a/b/c/y"},
        ResolveCase{kBase, "g?y/./x", "http://a/b/c/g?y/./x"},
        ResolveCase{kBase, "g#s/../x", "http://a/b/c/g#s/../x"},
        ResolveCase{kBase, "http:g", "http:g"},
        // The target is normalised, whatever the reference's form.
        ResolveCase{"https://h/a/b", "./%2e%2e/c", "https://h/c"},
        ResolveCase{"https://h/", "HTTPS://OTHER/%7e", "https://other/~"},
        ResolveCase{"https://h/a?q#f", "?", "https://h/a?"},
        ResolveCase{"https://h/a?q#f", "#", "https://h/a?q#"},
        ResolveCase{"https://u:p@h:8/a?q", "b", "https://u:p@h:8/b"},
        ResolveCase{"https://[::1]:9/a", "?q",
                    "https://[0000:0000:0000:0000:0000:0000:0000:0001]:9/a?q"},
        ResolveCase{"https://h/", "//[v1.x]:/b", "https://[v1.x]:/b"},
        ResolveCase{"https://h/x/y", "..//a", "https://h//a"},
        ResolveCase{"https://h/", "//", "https:///"},
        // Without an authority, paths merge the same way.
        ResolveCase{"x:", "b", "x:b"}, ResolveCase{"mailto:a@b", "c", "mailto:c"},
        ResolveCase{"x:a/b", "c", "x:a/c"}, ResolveCase{"x:a/b", "../c", "x:/c"},
        ResolveCase{"x:/a/b", "//h", "x://h/"}, ResolveCase{"about:blank", "#x", "about:blank#x"},
        ResolveCase{"file:///a/b", "../..", "file:///"}));

// A reference that is not one, or whose target's path would read as a host.
TEST(Url, RefusesWhatResolvesToNoSoundUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://h/", "a b"},
      {"https://h/", "%zz"},
      {"https://h/", "[x]"},
      {"https://h/", "//h:99999/"},
      {"mailto:a@b", "/..//evil.example"},
      {"x:a/b", "..//p"},
      {"x:", "/././//"},
      {"about:blank", "x:.///evil.example"},
  };
  for (const auto& [base, reference] : cases) {
    const auto url = Url::parse_absolute(base).value().resolve(reference);
    EXPECT_FALSE(url.ok()) << base << " + " << reference << " gave " << url.value().text();
  }
  EXPECT_EQ(Url::parse_absolute("https://h/").value().resolve("a b").error().message,
            "\"a b\" cannot be resolved against https://h/");
}

}  // namespace
}  // namespace mt
