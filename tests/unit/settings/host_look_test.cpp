#include "settings/host_look.h"

#include <gtest/gtest.h>

#include <string>

namespace mt {
namespace {

TEST(HostLook, ConvertsEightBitSamplesToUnitOnes) {
  const UnitColour unit = unit_colour({0x00, 0x33, 0xFF, 0x80});
  EXPECT_DOUBLE_EQ(unit.red, 0.0);
  EXPECT_DOUBLE_EQ(unit.green, 0.2);
  EXPECT_DOUBLE_EQ(unit.blue, 1.0);
  EXPECT_DOUBLE_EQ(unit.alpha, 128 / 255.0);
}

TEST(HostLook, CallsAColourDarkByItsLuminance) {
  struct Case {
    Colour colour;
    bool dark = false;
  };
  // Green weighs most: 178 of it alone stays below half the luminance, 179 does not.
  const Case cases[] = {
      {kHostBackground, true},           {kHostAccent, false},
      {{0x00, 0x00, 0x00, 0xFF}, true},  {{0xFF, 0xFF, 0xFF, 0xFF}, false},
      {{0, 178, 0, 0xFF}, true},         {{0, 179, 0, 0xFF}, false},
      {{0xFF, 0x00, 0x00, 0xFF}, true},  {{0x00, 0x00, 0xFF, 0xFF}, true},
      {{0xFF, 0xFF, 0x00, 0xFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(css_colour(c.colour));
    EXPECT_EQ(is_dark_colour(c.colour), c.dark);
  }
}

TEST(HostLook, WritesColoursWithAlphaAsCss) {
  struct Case {
    Colour colour;
    std::string css;
  };
  const Case cases[] = {
      {kHostBackground, "rgba(4,6,10,1)"},
      {{0xFF, 0xFF, 0xFF, 0x24}, "rgba(255,255,255,0.141)"},
      {{0x00, 0x80, 0xFF, 0x00}, "rgba(0,128,255,0)"},
      {{1, 2, 3, 128}, "rgba(1,2,3,0.502)"},
      {{1, 2, 3, 13}, "rgba(1,2,3,0.051)"},
      {{1, 2, 3, 26}, "rgba(1,2,3,0.102)"},
      {{1, 2, 3, 1}, "rgba(1,2,3,0.004)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(css_rgba(c.colour), c.css);
  }
}

TEST(WindowStyleSheet, PaintsADarkWindowItsLineAndALightMenuBar) {
  EXPECT_EQ(window_style_sheet(kHostBackground, "mt-window-1", 3),
            "window.mt-window-1 { background-color: rgba(4,6,10,1); }"
            " window.mt-window-1 progressbar.mt-load-progress > trough { min-height: 3px;"
            " background: none; border: none; box-shadow: none; }"
            " window.mt-window-1 progressbar.mt-load-progress > trough > progress {"
            " min-height: 3px; border: none; border-radius: 0; background: #3fd1b4; }"
            " window.mt-window-1 menubar > item > label { color: #e6e9ef; }"
            " window.mt-window-1 menubar > item:hover, window.mt-window-1 menubar > item:selected"
            " { background-color: rgba(255,255,255,0.141); }");
}

TEST(WindowStyleSheet, LeavesALightWindowsMenuBarToTheTheme) {
  const std::string css = window_style_sheet({0xF0, 0xF0, 0xF0, 0xFF}, "mt-window-7", 5);
  EXPECT_EQ(css.find("menubar"), std::string::npos);
  EXPECT_EQ(css.rfind("window.mt-window-7 { background-color: rgba(240,240,240,1); }", 0), 0U);
  EXPECT_NE(css.find("progressbar.mt-load-progress > trough { min-height: 5px;"),
            std::string::npos);
  EXPECT_NE(css.find("> progress { min-height: 5px;"), std::string::npos);
  EXPECT_EQ(css.find("mt-window-1 "), std::string::npos);
}

}  // namespace
}  // namespace mt
