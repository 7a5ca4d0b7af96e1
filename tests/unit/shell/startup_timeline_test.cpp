#include "shell/startup_timeline.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace mt::shell {
namespace {

using std::chrono::nanoseconds;

StartupTimeline::Clock::time_point at(long long ns) {
  return StartupTimeline::Clock::time_point(nanoseconds(ns));
}

TEST(StartupTimeline, WritesEachRecordedMarkOnceInTheLaunchsOrder) {
  StartupTimeline timeline;
  EXPECT_EQ(timeline.text(), "");
  timeline.record(StartupMark::load_requested, at(2'500'000'000));
  timeline.record(StartupMark::program_entered, at(1'000'000'001));
  // A second window or a later load is no part of the launch.
  timeline.record(StartupMark::load_requested, at(9'000'000'000));
  timeline.record(StartupMark::window_shown, at(3'000'000'000));
  EXPECT_EQ(timeline.text(),
            "program-entered 1000000001\nload-requested 2500000000\nwindow-shown 3000000000\n");
}

// The names bench/timeline.py reads, in the order of a launch.
TEST(StartupTimeline, NamesTheMarksAsTheBenchReadsThem) {
  std::vector<std::string_view> names;
  for (std::size_t index = 0; index < kStartupMarkCount; ++index) {
    names.push_back(startup_mark_name(static_cast<StartupMark>(index)));
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{
                       "program-entered", "toolkit-ready", "launch-allowed", "engine-started",
                       "window-created", "load-requested", "window-shown", "bus-registered"}));
}

}  // namespace
}  // namespace mt::shell
