#include "src/lib/zoom_policy.h"

#include <gtest/gtest.h>

#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

shell::Builder zoom_builder() {
  return shell::Builder::make_default().setup(&zoom_setup_hook).on_page_load(&zoom_page_load_hook);
}

TEST(ZoomPolicy, SetsTheFirstPageToOneAndAQuarterThreeTimes) {
  test::FakeBackend backend;
  shell::Core core(zoom_builder(), test::test_settings(), backend, test::test_key());
  core.launch();
  test::commit(core, 1);
  test::finish(core, 1);

  ASSERT_EQ(backend.zooms.size(), 3U);
  for (const auto& zoom : backend.zooms) {
    EXPECT_EQ(zoom.id, 1U);
    EXPECT_EQ(zoom.factor, 1.25);
  }
  // The first zoom comes from the setup hook, straight after the window exists and the launch is
  // reachable.
  EXPECT_EQ(backend.events[2], "create main https://app.example.test/");
  EXPECT_EQ(backend.events[3], "reachable");
  EXPECT_EQ(backend.events[4], "zoom");
}

TEST(ZoomPolicy, SetupLeavesAnApplicationWithoutAMainWebViewAlone) {
  AppSettings settings = test::test_settings();
  settings.app.windows.front().label = "other";
  test::FakeBackend backend;
  shell::Core core(zoom_builder(), std::move(settings), backend, test::test_key());
  core.launch();
  EXPECT_TRUE(backend.zooms.empty());

  // The page-load hook acts on whichever web view the notice comes from.
  test::commit(core, 1);
  ASSERT_EQ(backend.zooms.size(), 1U);
  EXPECT_EQ(backend.zooms[0].factor, 1.25);
}

TEST(ZoomPolicy, ANoticeWithoutAnAbsoluteAddressChangesNothing) {
  test::FakeBackend backend;
  shell::Core core(zoom_builder(), test::test_settings(), backend, test::test_key());
  core.launch();
  backend.zooms.clear();
  backend.urls[1] = "::";
  test::finish(core, 1);
  EXPECT_TRUE(backend.zooms.empty());
}

}  // namespace
}  // namespace mt
