#pragma once

#include <chrono>
#include <optional>

namespace mt::shell {

// When the host gives back to the system the memory it has freed. Loading a page and drawing its
// first frames leave tens of megabytes free inside the host's heap that the allocator keeps; given
// back while frames are still being drawn, the same memory is taken again at once. So the release
// waits for a finished load to be followed by a quiet spell with no frame drawn, and for no more
// than a few seconds beyond that on a page that keeps drawing.
class MemoryRelease {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kQuiet{2000};
  static constexpr std::chrono::milliseconds kLongest{10000};

  // A page finished loading at `now`: returns when to check first.
  std::chrono::milliseconds load_finished(Clock::time_point now);
  // A window drew a frame at `now`.
  void painted(Clock::time_point now) { last_paint_ = now; }
  // The check falls due at `now`: nothing when the memory is to be given back now, otherwise how
  // long until the next check.
  std::optional<std::chrono::milliseconds> check(Clock::time_point now);

 private:
  std::optional<Clock::time_point> finished_;
  std::optional<Clock::time_point> last_paint_;
};

}  // namespace mt::shell
