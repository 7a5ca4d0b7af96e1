#include "host/navigation/crash_recovery.h"

namespace mt {

CrashRecovery::Action CrashRecovery::terminated(Clock::time_point now) {
  while (!terminations_.empty() && now - terminations_.front() >= kWindow) {
    terminations_.pop_front();
  }
  terminations_.push_back(now);
  return static_cast<int>(terminations_.size()) >= kLimit ? Action::show_crash_page
                                                          : Action::reload;
}

}  // namespace mt
