#include "host/macos/mac_window.h"

#include <gtest/gtest.h>

#include "common/url.h"

namespace mt {
namespace {

WindowDefinition main_window() {
  return main_window_definition(Url::parse_absolute("https://app.example.com/").value());
}

TEST(MacWindowPlan, MakesTheMainWindowCentredThenZoomedOnItsNearBlackBackground) {
  const MacWindowPlan plan = mac_window_plan(main_window());
  EXPECT_EQ(plan.style_mask,
            kStyleTitled | kStyleClosable | kStyleMiniaturizable | kStyleResizable);
  EXPECT_EQ(plan.style_mask, 15U);
  EXPECT_EQ(plan.content, (Size{1728, 1080}));
  EXPECT_EQ(plan.min_content, (Size{1120, 720}));
  EXPECT_FALSE(plan.max_content);
  EXPECT_FALSE(plan.top_left);
  EXPECT_TRUE(plan.zoom);
  EXPECT_TRUE(plan.zoom_button);
  EXPECT_FALSE(plan.full_screen);
  EXPECT_TRUE(plan.visible && plan.focus);
  EXPECT_EQ(plan.title, "MARVEK TOLIN");
  ASSERT_TRUE(plan.background);
  EXPECT_DOUBLE_EQ(plan.background->red, 4 / 255.0);
  EXPECT_DOUBLE_EQ(plan.background->green, 6 / 255.0);
  EXPECT_DOUBLE_EQ(plan.background->blue, 10 / 255.0);
  EXPECT_DOUBLE_EQ(plan.background->alpha, 1.0);
  EXPECT_FALSE(plan.first_click);
  EXPECT_FALSE(plan.keep_on_screen);
}

TEST(MacWindowPlan, PassesTheFirstClickOnOnlyWhenTheDefinitionSaysSo) {
  WindowDefinition definition = main_window();
  EXPECT_FALSE(mac_window_plan(definition).first_click);
  definition.accept_first_click = true;
  EXPECT_TRUE(mac_window_plan(definition).first_click);
}

TEST(MacWindowPlan, FollowsTheDefinitionsSwitches) {
  struct Case {
    const char* name;
    void (*change)(WindowDefinition&);
    std::uint64_t style_mask;
    bool zoom_button;
  };
  const Case cases[] = {
      {"not resizable", [](WindowDefinition& d) { d.resizable = false; }, 7, false},
      {"no close button", [](WindowDefinition& d) { d.close_button_enabled = false; }, 13, true},
      {"no minimise button", [](WindowDefinition& d) { d.minimise_button_enabled = false; }, 11,
       true},
      {"no zoom button", [](WindowDefinition& d) { d.zoom_button_enabled = false; }, 15, false},
      {"no frame", [](WindowDefinition& d) { d.decorations = false; }, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowDefinition definition = main_window();
    c.change(definition);
    const MacWindowPlan plan = mac_window_plan(definition);
    EXPECT_EQ(plan.style_mask, c.style_mask);
    EXPECT_EQ(plan.zoom_button, c.zoom_button);
  }
}

TEST(MacWindowPlan, PlacesOnlyAWindowWithBothCoordinatesThatIsNotCentred) {
  WindowDefinition definition = main_window();
  definition.left = 40;
  EXPECT_FALSE(mac_window_plan(definition).top_left);
  definition.top = 60;
  EXPECT_EQ(mac_window_plan(definition).top_left, (Point{40, 60}));
  definition.centred = true;
  EXPECT_FALSE(mac_window_plan(definition).top_left);
}

TEST(MacWindowPlan, KeepsAnUnsetLimitOpen) {
  WindowDefinition definition = main_window();
  definition.max_width = 2000;
  const MacWindowPlan plan = mac_window_plan(definition);
  ASSERT_TRUE(plan.max_content);
  EXPECT_EQ(plan.max_content->width, 2000);
  EXPECT_GT(plan.max_content->height, 1e30);
}

TEST(MacWindowPlan, ShowsNoFocusUnlessAsked) {
  WindowDefinition definition = main_window();
  definition.visible = false;
  const MacWindowPlan plan = mac_window_plan(definition);
  EXPECT_FALSE(plan.visible);
  EXPECT_FALSE(plan.focus);
}

// The restored frame of the main window: content 1728 x 1080 below a 28-point title bar, at least
// 1120 x 748 with it.
constexpr Size kMinFrame{1120, 748};

TEST(FitFrame, KeepsTheRestoredFrameBelowTheMenuBarOnEveryScreen) {
  struct Case {
    const char* name = nullptr;
    Rect frame;
    Rect visible;
    Rect fitted;
  };
  const Case cases[] = {
      // 2560 x 1440 with a 25-point menu bar: it fits, and stays where AppKit centred it.
      {"large screen", {416, 180, 1728, 1108}, {0, 0, 2560, 1415}, {416, 180, 1728, 1108}},
      // 1920 x 1200 with a 70-point Dock below: three points too tall, so trimmed, and lifted
      // off the Dock.
      {"Dock below", {96, 40, 1728, 1108}, {0, 70, 1920, 1105}, {96, 70, 1728, 1105}},
      // A 13-inch laptop, 1470 x 956, menu bar 37: AppKit's centring put the title bar above the
      // top; the frame shrinks to the visible area about its centre.
      {"13-inch screen", {-129, -80, 1728, 1108}, {0, 0, 1470, 919}, {0, 0, 1470, 919}},
      // Narrow but tall: only the width shrinks; the height keeps its place.
      {"narrow screen", {-200, 40, 1728, 1108}, {0, 0, 1440, 1300}, {0, 40, 1440, 1108}},
      // Fits in size but was placed across the top edge: moved down, not shrunk.
      {"across the top", {100, 300, 1728, 1108}, {0, 0, 2560, 1340}, {100, 232, 1728, 1108}},
      // Smaller than the minimum: the minimum holds, the title bar on the screen, the left edge
      // on its left.
      {"tiny screen", {-300, -200, 1728, 1108}, {0, 0, 1024, 700}, {0, -48, 1120, 748}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fit_frame(c.frame, c.visible, kMinFrame), c.fitted);
  }
}

TEST(FitFrame, HonoursAScreenThatDoesNotStartAtTheOrigin) {
  // A second screen to the left of the main one and lower down.
  const Rect visible{-1440, -300, 1440, 875};
  const Rect fitted = fit_frame({-1584, -417, 1728, 1108}, visible, kMinFrame);
  EXPECT_EQ(fitted, visible);
}

// A 13-inch laptop, 1470 x 956 with a 37-point menu bar: the centred 1728 x 1108 frame as AppKit
// constrains it, its title bar below the menu bar and its height the screen's, its sides beyond
// the screen's.
constexpr Rect kLaptopVisible{0, 0, 1470, 919};
constexpr Rect kLaptopConstrained{-129, 0, 1728, 919};

TEST(RestoredFrame, StaysWhereTheSystemPutItUnlessTheDefinitionKeepsItOnScreen) {
  struct Case {
    const char* name = nullptr;
    Rect constrained;
    Rect visible;
    std::optional<ScreenMargin> keep;
    Rect restored;
  };
  const Case cases[] = {
      {"laptop, no margin: wider than the screen", kLaptopConstrained, kLaptopVisible, std::nullopt,
       kLaptopConstrained},
      {"large screen, no margin",
       {416, 180, 1728, 1108},
       {0, 0, 2560, 1415},
       std::nullopt,
       {416, 180, 1728, 1108}},
      {"across the Dock, no margin: not lifted",
       {96, 40, 1728, 1108},
       {0, 70, 1920, 1105},
       std::nullopt,
       {96, 40, 1728, 1108}},
      {"laptop, no distance: fitted to the visible area",
       kLaptopConstrained,
       kLaptopVisible,
       ScreenMargin{},
       {0, 0, 1470, 919}},
      {"laptop, 20 points all round",
       kLaptopConstrained,
       kLaptopVisible,
       ScreenMargin{20, 20, 20, 20},
       {20, 20, 1430, 879}},
      {"large screen, a margin it already keeps",
       {416, 180, 1728, 1108},
       {0, 0, 2560, 1415},
       ScreenMargin{10, 10, 10, 10},
       {416, 180, 1728, 1108}},
      {"large screen, 40 points from the bottom",
       {416, 20, 1728, 1108},
       {0, 0, 2560, 1415},
       ScreenMargin{0, 0, 0, 40},
       {416, 40, 1728, 1108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restored_frame(c.constrained, c.visible, kMinFrame, c.keep), c.restored);
  }
}

TEST(MacWindowPlan, CarriesTheDefinitionsKeepOnScreenMargin) {
  WindowDefinition definition = main_window();
  definition.keep_on_screen_margin = ScreenMargin{1, 2, 3, 4};
  EXPECT_EQ(mac_window_plan(definition).keep_on_screen, (ScreenMargin{1, 2, 3, 4}));
}

}  // namespace
}  // namespace mt
