/*
 * Checks when memory may be given back after a page load: once nothing has been drawn for 2000 ms,
 * and at the latest 10000 ms after the load finished. MemoryRelease is told of finished loads and
 * drawn frames, and check returns the time still to wait, or nothing when the release is due.
 * Every time is passed in, so no test sleeps.
 */
#include "shell/memory_release.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace mt::shell {
namespace {

using std::chrono::milliseconds;
using Clock = MemoryRelease::Clock;

struct Case {
  const char* name;
  std::vector<int> paints;  // ms after the load finished
  int check_at;             // ms after the load finished
  std::optional<int> wait;  // nothing: released now
};

TEST(MemoryRelease, WaitsForAQuietSpellAfterAFinishedLoad) {
  // A frame at 1500 makes the release due at 3500, so a check at 2000 waits 1500. A frame at 9000
  // would mean 11000, but the limit of 10000 leaves only 500 at 9500.
  const std::vector<Case> cases = {
      {"nothing drawn since", {}, 2000, std::nullopt},
      {"drawn only before the load finished", {-500}, 2000, std::nullopt},
      {"drawn a moment before the check", {1500}, 2000, 1500},
      {"the last of several frames counts", {300, 900, 1900}, 2000, 1900},
      {"quiet for exactly the spell", {1000}, 3000, std::nullopt},
      {"a page that keeps drawing, at the latest", {9990}, 10000, std::nullopt},
      {"never past the latest", {9000}, 9500, 500},
  };
  for (const Case& c : cases) {
    MemoryRelease release;
    const Clock::time_point finished{};
    EXPECT_EQ(release.load_finished(finished), MemoryRelease::kQuiet) << c.name;
    for (const int paint : c.paints) {
      release.painted(finished + milliseconds(paint));
    }
    const auto wait = release.check(finished + milliseconds(c.check_at));
    EXPECT_EQ(wait.has_value(), c.wait.has_value()) << c.name;
    if (wait && c.wait) {
      EXPECT_EQ(wait->count(), *c.wait) << c.name;
    }
  }
}

TEST(MemoryRelease, ALaterLoadStartsTheWaitAgain) {
  MemoryRelease release;
  const Clock::time_point first{};
  release.load_finished(first);
  release.load_finished(first + milliseconds(9000));
  release.painted(first + milliseconds(11000));
  // The second load finished at 9 s, so at 12 s the latest is still 7 s away.
  EXPECT_EQ(release.check(first + milliseconds(12000)), milliseconds(1000));
  EXPECT_EQ(release.check(first + milliseconds(13000)), std::nullopt);
}

}  // namespace
}  // namespace mt::shell
