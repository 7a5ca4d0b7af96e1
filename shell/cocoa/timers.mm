#import "shell/cocoa/backend.h"
#include "shell/core.h"

// The core's timers, each a one-off timer on the main run loop that reports back when it fires.
namespace mt::shell::cocoa {

// In the run loop's common modes, so that a timer also fires while the window is being resized
// or a menu is open.
void CocoaBackend::schedule_timer(Timer timer, WindowId id,
                                  std::optional<std::chrono::milliseconds> delay) {
  const auto key = std::make_pair(timer, id);
  if (const auto found = timers_.find(key); found != timers_.end()) {
    [found->second invalidate];
    timers_.erase(found);
  }
  if (!delay) {
    return;
  }
  NSTimer* made = [NSTimer timerWithTimeInterval:std::chrono::duration<double>(*delay).count()
                                         repeats:NO
                                           block:^(NSTimer*) {
                                             // Gone before the core hears of it, so that the
                                             // core may ask for the same timer again.
                                             timers_.erase(key);
                                             core_->timer_fired(timer, id, Core::Clock::now());
                                           }];
  [NSRunLoop.mainRunLoop addTimer:made forMode:NSRunLoopCommonModes];
  timers_[key] = made;
}

void CocoaBackend::cancel_timers(WindowId id) {
  std::erase_if(timers_, [id](const auto& item) {
    if (item.first.second != id) {
      return false;
    }
    [item.second invalidate];
    return true;
  });
}

}  // namespace mt::shell::cocoa
