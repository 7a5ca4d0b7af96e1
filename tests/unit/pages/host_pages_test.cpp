#include <gtest/gtest.h>

#include <string>

#include "host/pages/crash_page.h"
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

}  // namespace
}  // namespace mt
