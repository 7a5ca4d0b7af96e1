#include "shell/startup_timeline.h"

namespace mt::shell {

std::string_view startup_mark_name(StartupMark mark) {
  switch (mark) {
    case StartupMark::program_entered:
      return "program-entered";
    case StartupMark::toolkit_ready:
      return "toolkit-ready";
    case StartupMark::launch_allowed:
      return "launch-allowed";
    case StartupMark::engine_started:
      return "engine-started";
    case StartupMark::window_created:
      return "window-created";
    case StartupMark::load_requested:
      return "load-requested";
    case StartupMark::window_shown:
      return "window-shown";
    case StartupMark::bus_registered:
      return "bus-registered";
  }
  return "unknown";
}

void StartupTimeline::record(StartupMark mark, Clock::time_point at) {
  auto& time = times_[static_cast<std::size_t>(mark)];
  if (!time) {
    time = at;
  }
}

std::string StartupTimeline::text() const {
  std::string text;
  for (std::size_t index = 0; index < kStartupMarkCount; ++index) {
    if (!times_[index]) {
      continue;
    }
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(times_[index]->time_since_epoch());
    text += startup_mark_name(static_cast<StartupMark>(index));
    text += ' ';
    text += std::to_string(nanoseconds.count());
    text += '\n';
  }
  return text;
}

}  // namespace mt::shell
