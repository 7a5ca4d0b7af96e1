#pragma once

#include <chrono>
#include <optional>

namespace mt {

// Whether the thin line that follows a main-frame load's progress is shown: only for a load that
// has not shown anything after a short while, so a fast load never flashes it, and never once
// the new page is on screen.
class LoadProgress {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDelay{500};

  // A main-frame load began at `now`.
  void started(Clock::time_point now) { started_ = now; }
  // Its page was committed, or it failed or was stopped.
  void ended() { started_.reset(); }

  bool shown(Clock::time_point now) const;
  // Whether a load has begun and not yet ended.
  bool under_way() const { return started_.has_value(); }

 private:
  std::optional<Clock::time_point> started_;
};

}  // namespace mt
