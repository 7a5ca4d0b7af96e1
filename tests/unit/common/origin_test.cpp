#include "common/origin.h"

#include <gtest/gtest.h>

namespace mt {
namespace {

// Whether the page at `text` belongs to the origin of `app`; text that is not an absolute URL
// belongs to none.
bool belongs_to(const char* text, const char* app) {
  const auto page = Url::parse_absolute(text);
  return page.ok() &&
         same_origin(Origin::of(page.value()), Origin::of(Url::parse_absolute(app).value()));
}

struct OriginCase {
  const char* page;
  bool same;
};

void PrintTo(const OriginCase& c, std::ostream* out) {
  *out << '"' << c.page << '"';
}

class AppOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(AppOrigin, MatchesOnSchemeHostAndPortOnly) {
  EXPECT_EQ(belongs_to(GetParam().page, "https://app.example.test/"), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    TrickyOrigins, AppOrigin,
    testing::Values(OriginCase{"https://app.example.test", true},
                    OriginCase{"https://app.example.test/some/page?q=1#top", true},
                    OriginCase{"HTTPS://APP.EXAMPLE.TEST/", true},
                    OriginCase{"https://App.Example.Test:443/", true},
                    OriginCase{"https://app.example.test:0443/", true},
                    OriginCase{"https://app%2Eexample.test/", true},
                    OriginCase{"https://user:secret@app.example.test/", true},
                    OriginCase{"https://app.example.test:8443/", false},
                    OriginCase{"https://app.example.test:65536/", false},
                    OriginCase{"http://app.example.test/", false},
                    OriginCase{"http://app.example.test:443/", false},
                    OriginCase{"wss://app.example.test/", false},
                    OriginCase{"https://app.example.test.evil.test/", false},
                    OriginCase{"https://evil-app.example.test/", false},
                    OriginCase{"https://www.app.example.test/", false},
                    OriginCase{"https://example.test/", false},
                    OriginCase{"https://app.example.test@evil.test/", false},
                    OriginCase{"https://app.example.test./", false},
                    OriginCase{"https://xn--pp-example-9db.test/", false},
                    OriginCase{"https://äpp.example.test/", false},
                    OriginCase{"https://[::1]/", false}, OriginCase{"null", false},
                    OriginCase{"", false}, OriginCase{"data:text/html,app.example.test", false},
                    OriginCase{"about:blank", false},
                    OriginCase{"file:///app.example.test/", false}));

TEST(Origin, ComparesIpv6AddressesInTheirOneForm) {
  const char* app = "https://[::1]:8443/";
  EXPECT_TRUE(belongs_to("https://[0:0:0:0:0:0:0:1]:8443/", app));
  EXPECT_TRUE(belongs_to("https://[0000::0001]:8443/", app));
  EXPECT_FALSE(belongs_to("https://[::2]:8443/", app));
  EXPECT_FALSE(belongs_to("https://[::ffff:127.0.0.1]:8443/", app));
  EXPECT_FALSE(belongs_to("https://127.0.0.1:8443/", app));
  EXPECT_TRUE(belongs_to("https://[2001:DB8::A]/", "https://[2001:db8:0:0:0:0:0:a]:443/"));
}

TEST(Origin, WritesItselfAsAPageWouldSeeIt) {
  const auto text = [](const char* url) {
    return Origin::of(Url::parse_absolute(url).value()).text();
  };
  EXPECT_EQ(text("https://app.example.test:443/x"), "https://app.example.test");
  EXPECT_EQ(text("https://localhost:8443/"), "https://localhost:8443");
  EXPECT_EQ(text("http://[::1]:80/"), "http://[::1]");
  EXPECT_EQ(text("https://[2001:db8:0:0:1:0:0:1]/"), "https://[2001:db8::1:0:0:1]");
  EXPECT_EQ(Origin{}.text(), "an unknown site");
}

TEST(Origin, ComesFromTheEnginesPartsAsFromAnAddress) {
  struct Case {
    const char* scheme;
    const char* host;
    long port;
    const char* text;
  };
  const Case cases[] = {
      {"https", "app.example.test", 0, "https://app.example.test"},
      {"HTTPS", "App.Example.Test", 443, "https://app.example.test"},
      {"https", "localhost", 8443, "https://localhost:8443"},
      {"https", "::1", 8443, "https://[::1]:8443"},
      {"https", "[0:0::1]", 0, "https://[::1]"},
      {"https", "", 0, "an unknown site"},
      {"", "app.example.test", 0, "an unknown site"},
      {"https", "app.example.test", 70000, "an unknown site"},
      {"https", "app.example.test", -1, "an unknown site"},
      {"https", "evil.test/x@app.example.test", 0, "an unknown site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " " + c.host);
    EXPECT_EQ(origin_of_parts(c.scheme, c.host, c.port).text(), c.text);
  }
  const Origin app = Origin::of(Url::parse_absolute("https://app.example.test/").value());
  EXPECT_TRUE(same_origin(origin_of_parts("https", "APP.example.test", 443), app));
  EXPECT_FALSE(same_origin(origin_of_parts("https", "app.example.test", 8443), app));
}

}  // namespace
}  // namespace mt
