#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/url.h"
#include "host/navigation/crash_recovery.h"
#include "host/navigation/load_failure.h"
#include "host/navigation/load_retry.h"
#include "host/pages/failure_page.h"

namespace mt {

// What the window must do next, as the recovery decides it.
namespace recovery {
// Show one of the host's pages, standing in for the address `stands_for`.
struct ShowPage {
  std::string html;
  std::string stands_for;
  friend bool operator==(const ShowPage&, const ShowPage&) = default;
};
// Run `script` in the host's page on screen.
struct RunScript {
  std::string script;
  friend bool operator==(const RunScript&, const RunScript&) = default;
};
// Load `address` in the main frame.
struct Load {
  std::string address;
  friend bool operator==(const Load&, const Load&) = default;
};
// Load the page on screen again.
struct Reload {
  friend bool operator==(const Reload&, const Reload&) = default;
};
// Wake the recovery after `delay` (`retry_due`), replacing any earlier wake-up; none: no wake-up.
struct ScheduleRetry {
  std::optional<std::chrono::milliseconds> delay;
  friend bool operator==(const ScheduleRetry&, const ScheduleRetry&) = default;
};
}  // namespace recovery

using RecoveryAction = std::variant<recovery::ShowPage, recovery::RunScript, recovery::Load,
                                    recovery::Reload, recovery::ScheduleRetry>;
using RecoveryActions = std::vector<RecoveryAction>;

// How one window gets back to a page when its main frame could not be loaded or its content
// process ended: the host's failure page with its reason, attempts of its own at the web
// application's address on a growing delay and when the network is back, the page loaded again
// after a crash and the crash page when it keeps crashing. It takes what happened and returns
// what the window must do; the clock is the caller's.
class Recovery {
 public:
  using Clock = LoadRetry::Clock;

  Recovery(std::string app_name, Url start_page);

  // The main frame's load of `address`, sent with `method`, failed for the network's `reason`
  // before anything of it was shown. Only web addresses get the host's page.
  RecoveryActions failed(std::string_view address, std::string_view method,
                         LoadFailureReason reason, std::string_view engine_message,
                         Clock::time_point now);
  // The main frame's load ended before anything of it was shown, for no network reason.
  RecoveryActions ended(Clock::time_point now);
  // A page that is not the host's own was committed.
  RecoveryActions page_arrived();
  // The content process ended at `now`; `current` is the address the engine last reported.
  RecoveryActions content_process_ended(const std::optional<std::string>& current,
                                        Clock::time_point now);
  // The wake-up asked for with ScheduleRetry fell due at `now`.
  RecoveryActions retry_due(Clock::time_point now);
  // The system reports at `now` that the network is available again.
  RecoveryActions network_back(Clock::time_point now);

  // The reason the failure page on screen gives, when it is the page for `address`.
  std::optional<LoadFailureReason> shown_reason(std::string_view address) const;

 private:
  RecoveryActions show_failure(FailurePage page, Clock::time_point now);
  RecoveryAction schedule(Clock::time_point now) const;

  std::string app_name_;
  Url start_page_;
  CrashRecovery crashes_;
  bool on_crash_page_ = false;
  LoadRetry retry_;
  // The failure page on screen, while it is.
  std::optional<FailurePage> failure_;
};

}  // namespace mt
