#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/pages/crash_page.h"
#include "host/pages/failure_page.h"
#include "host/pages/page_template.h"
#include "settings/host_look.h"

namespace mt {
namespace {

TEST(HostLook, WritesColoursAsCss) {
  EXPECT_EQ(css_colour(kHostAccent), "#3fd1b4");
  EXPECT_EQ(css_colour(kHostBackground), "#04060a");
  EXPECT_EQ(css_colour({0xFF, 0x00, 0x0F, 0x80}), "#ff000f");
}

TEST(PageTemplate, FillsEveryOccurrenceEscapingTextButNotMarkup) {
  const std::string page =
      fill_page("<title>@NAME@</title><h1>@NAME@</h1>@BODY@ @ACCENT@",
                {{"@NAME@", "<b>Q&A @BODY@</b>"}, {"@BODY@", "<p>x</p>", true}});
  EXPECT_EQ(page,
            "<title>&lt;b&gt;Q&amp;A &#64;BODY&#64;&lt;/b&gt;</title>"
            "<h1>&lt;b&gt;Q&amp;A &#64;BODY&#64;&lt;/b&gt;</h1><p>x</p> #3fd1b4");
}

TEST(PageTemplate, LeavesNoPlaceholderInTheHostsPages) {
  const std::string crash = crash_page("https://app.example.test/?q=@RELOAD_ADDRESS@");
  EXPECT_EQ(crash.find('@'), std::string::npos);
  EXPECT_NE(crash.find("background: #04060a"), std::string::npos);
}

// A host page stands in for the address that failed; one the back/forward cache brought back
// would be taken for that address's page. Each must load its entry again when restored.
TEST(HostPages, EveryPageReloadsWhenRestoredFromTheBackForwardCache) {
  constexpr std::string_view kHandler =
      "window.addEventListener('pageshow', (event) => { if (event.persisted) location.reload(); "
      "});";
  using Reason = LoadFailureReason;
  using std::chrono::seconds;
  const std::vector<std::pair<std::string, std::string>> pages = {
      {"crash", crash_page("https://app.example.test/")},
      {"own, counting down", failure_page({"Marvek Tolin", Reason::no_answer, "app.example.test",
                                           "https://app.example.test/", true, "", "", seconds(8)})},
      {"another site",
       failure_page({"Marvek Tolin", Reason::host_not_found, "x.example", "https://x.example/",
                     true, "https://app.example.test/", "", std::nullopt})},
      {"a form's post", failure_page({"Marvek Tolin", Reason::offline, "app.example.test",
                                      "https://app.example.test/send", false,
                                      "https://app.example.test/", "", std::nullopt})},
      {"untrusted", failure_page({"Marvek Tolin", Reason::untrusted_certificate, "app.example.test",
                                  "https://app.example.test/", true, "", "", seconds(2)})},
  };
  for (const auto& [name, page] : pages) {
    const std::size_t handler = page.find(kHandler);
    ASSERT_NE(handler, std::string::npos) << name;
    // Inside a script of the page, not in its text.
    const std::size_t opened = page.rfind("<script>", handler);
    ASSERT_NE(opened, std::string::npos) << name;
    EXPECT_EQ(page.find("</script>", opened), page.find("</script>", handler)) << name;
  }
}

}  // namespace
}  // namespace mt
