#include "host/navigation/load_progress.h"

namespace mt {

bool LoadProgress::shown(Clock::time_point now) const {
  return started_ && now - *started_ >= kDelay;
}

}  // namespace mt
