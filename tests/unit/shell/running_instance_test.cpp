/*
 * Checks which of several running copies of the application is brought forward when this process
 * gives way. Ended processes and this one are ruled out; a copy that has finished launching beats
 * one still starting, then an earlier launch time beats a later or unknown one, and the listed
 * order settles ties. The choice comes back as a position in the list, or as nothing.
 */
#include "shell/running_instance.h"

#include <gtest/gtest.h>

#include <string>

namespace mt::shell {
namespace {

constexpr std::int64_t kSelf = 500;

RunningInstance started(std::int64_t id, std::optional<double> at) {
  // The two flags say, in order, that the process has not ended and that it has finished
  // launching.
  return {id, false, true, at};
}

struct Case {
  std::string name;
  std::vector<RunningInstance> running;
  // An index into running that counts this process's own entry too, not a process id: in the
  // unordered case below, the launch at 10 sits at index 2.
  std::optional<std::size_t> chosen;
};

TEST(RunningInstance, TheProcessBroughtForwardIsTheOneLikeliestToHoldTheData) {
  const std::vector<Case> cases = {
      {"nothing listed", {}, std::nullopt},
      {"only this process", {started(kSelf, 10)}, std::nullopt},
      {"this process is never chosen, even launched first", {started(kSelf, 1), started(7, 10)}, 1},
      {"one that has ended is not chosen",
       {{7, true, true, 1.0}, started(kSelf, 20)},
       std::nullopt},
      {"an ended one is passed over for a live one",
       {{7, true, true, 1.0}, started(8, 5), started(kSelf, 20)},
       1},
      {"finished launching before one still starting, whatever their times",
       {{7, false, false, 1.0}, started(8, 5), started(kSelf, 20)},
       1},
      {"a still-starting one when nothing else is there",
       {started(kSelf, 20), {7, false, false, 1.0}},
       1},
      {"the earliest launched, in whatever order listed",
       {started(9, 30), started(kSelf, 40), started(8, 10), started(7, 20)},
       2},
      {"a known launch time before an unknown one",
       {started(7, std::nullopt), started(8, 30), started(kSelf, std::nullopt)},
       1},
      {"with nothing to tell them apart, the first listed",
       {started(kSelf, std::nullopt), started(7, std::nullopt), started(8, std::nullopt)},
       1},
      {"equal launch times keep the system's order",
       {started(7, 10), started(8, 10), started(kSelf, 20)},
       0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(instance_to_activate(c.running, kSelf), c.chosen) << c.name;
  }
}

}  // namespace
}  // namespace mt::shell
