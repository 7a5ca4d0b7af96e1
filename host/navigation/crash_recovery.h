#pragma once

#include <chrono>
#include <deque>

namespace mt {

// What the host does when a web view's content process ends: reload the page, unless the page
// keeps ending it, when reloading again would only loop.
class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Action { reload, show_crash_page };

  static constexpr int kLimit = 3;
  static constexpr std::chrono::seconds kWindow{30};

  // The content process ended at `now`.
  Action terminated(Clock::time_point now);

  // The user asked to load the page again from the crash page: the count starts over.
  void start_over() { terminations_.clear(); }

 private:
  std::deque<Clock::time_point> terminations_;
};

}  // namespace mt
