#include "shell/web_data_paths.h"

#include <gtest/gtest.h>

namespace mt::shell {
namespace {

TEST(WebDataPaths, LiveInOneFolderNamedByTheIdentifier) {
  const WebDataPaths paths = web_data_paths("/home/u/.local/share", "com.example.desktop");
  EXPECT_EQ(paths.data, "/home/u/.local/share/com.example.desktop/web-data");
  EXPECT_EQ(paths.cache, "/home/u/.local/share/com.example.desktop/web-cache");
  EXPECT_EQ(paths.cookies, "/home/u/.local/share/com.example.desktop/web-data/cookies.sqlite");
}

}  // namespace
}  // namespace mt::shell
