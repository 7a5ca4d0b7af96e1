#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mt {

// Whether a navigation with the HTTP `method` may be sent again without the person asking: only
// GET and HEAD. A form's post, or a method the engine did not say, is never repeated unasked.
bool repeatable_method(std::string_view method);

// When the host tries a failed address again by itself: on a growing delay, at once when the
// network comes back, never two attempts at a time and never for an address it may not retry.
// Every attempt ends in a page or in the next attempt. The clock is the caller's, so that tests
// can drive it.
class LoadRetry {
 public:
  using Clock = std::chrono::steady_clock;
  using Delay = std::chrono::milliseconds;

  // The delays before the first attempts; every later one waits as long as the last.
  static constexpr std::array<Delay, 5> kBackoff{Delay{2'000}, Delay{4'000}, Delay{8'000},
                                                 Delay{16'000}, Delay{30'000}};
  // The least time between two attempts, however often the network says it is back.
  static constexpr Delay kSpacing{1'000};
  // An attempt still under way after this long no longer holds back the network's return: its
  // connection may have died with the network.
  static constexpr Delay kStale{30'000};

  // A load of `address` failed at `now`. Only an address that `may_retry` is tried again by
  // the host; the backoff goes on while the same address keeps failing.
  void failed(const std::string& address, bool may_retry, Clock::time_point now);

  // A load of the main frame ended at `now` without a page and without a network reason (an
  // empty answer, a response the engine won't show, a cancellation, the content process
  // ending). While the host is retrying, the next attempt is then scheduled unless one already
  // is. Whether the schedule changed.
  bool ended(Clock::time_point now);

  // A page was shown: the failure is over and a later one starts the backoff afresh.
  void succeeded();

  // When the next attempt falls due, if one will.
  std::optional<Clock::time_point> next_attempt() const { return next_; }

  // The address to load at `now` if an attempt is due; that attempt is then under way.
  std::optional<std::string> due(Clock::time_point now);

  // The system reports at `now` that the network is back: the address to load at once, unless
  // an attempt is under way or has only just been made. The backoff starts afresh.
  std::optional<std::string> network_back(Clock::time_point now);

  bool failing() const { return !address_.empty(); }

 private:
  std::optional<std::string> attempt(Clock::time_point now);
  void schedule_next(Clock::time_point now);

  std::string address_;
  bool may_retry_ = false;
  bool under_way_ = false;
  std::size_t failures_ = 0;
  std::optional<Clock::time_point> next_;
  std::optional<Clock::time_point> last_attempt_;
};

}  // namespace mt
