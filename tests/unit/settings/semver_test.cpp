#include "settings/semver.h"

#include <gtest/gtest.h>

namespace mt {
namespace {

TEST(SemVer, ParsesTheVersionOfThisProgram) {
  const auto version = SemVer::parse("1.0.0");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version.value(), (SemVer{1, 0, 0, {}, {}}));
  EXPECT_EQ(version.value().text(), "1.0.0");
}

TEST(SemVer, ParsesPreReleaseAndBuildMetadata) {
  const auto version = SemVer::parse("2.10.3-rc.1.x-y+build.007");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version.value(), (SemVer{2, 10, 3, {"rc", "1", "x-y"}, {"build", "007"}}));
  EXPECT_EQ(version.value().text(), "2.10.3-rc.1.x-y+build.007");
}

TEST(SemVer, RejectsMalformedVersions) {
  for (const char* text :
       {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b",
        "1.0.0-a_b", "v1.0.0", "1.0.x", " 1.0.0", "1.-1.0", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(SemVer::parse(text).ok()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace mt
