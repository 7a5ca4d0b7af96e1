#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mt::shell {

// How long a launch that found the web data held waits for the running process to be reachable,
// when both started together, and how often it looks.
inline constexpr std::chrono::milliseconds kRunningInstanceWait{2000};
inline constexpr std::chrono::milliseconds kRunningInstancePoll{50};

// A process of the application as the system lists it.
struct RunningInstance {
  std::int64_t process_id = 0;
  bool terminated = false;
  bool finished_launching = false;
  // When the system launched it, in seconds from any fixed moment; unknown for a process that the
  // system did not start itself (one started from its executable, say).
  std::optional<double> launched_at;
};

// Which of `running` a launch that found the web data held brings forward, as an index: the
// process most likely to hold it. Never `this_process` nor one that has ended. One that has
// finished launching goes before one still starting, which may be another launch about to hand
// over too; then the earliest launched, an unknown launch time after every known one; then the
// system's order.
std::optional<std::size_t> instance_to_activate(const std::vector<RunningInstance>& running,
                                                std::int64_t this_process);

}  // namespace mt::shell
