#include "shell/memory_release.h"

#include <algorithm>

namespace mt::shell {

std::chrono::milliseconds MemoryRelease::load_finished(Clock::time_point now) {
  finished_ = now;
  return kQuiet;
}

std::optional<std::chrono::milliseconds> MemoryRelease::check(Clock::time_point now) {
  using std::chrono::ceil;
  using std::chrono::milliseconds;
  const Clock::time_point latest = finished_.value_or(now) + kLongest;
  if (finished_ && last_paint_ && *last_paint_ + kQuiet > now && now < latest) {
    const Clock::time_point quiet_from = std::min(*last_paint_ + kQuiet, latest);
    return ceil<milliseconds>(quiet_from - now);
  }
  finished_.reset();
  return std::nullopt;
}

}  // namespace mt::shell
