#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mt::shell {

// The moments of a launch that the benchmark's start-up timeline shows, in the order a launch
// passes them. The engine's processes, the page's own timings and the window's mapping are read
// from outside the process.
enum class StartupMark : std::uint8_t {
  program_entered,  // the program's own code begins: its libraries are loaded
  toolkit_ready,    // the platform's toolkit is initialised
  launch_allowed,   // the instance lock says this launch is the one
  engine_started,   // the engine's network session exists, before any page
  window_created,   // the first window exists (without its contents yet, where they come later)
  load_requested,   // the first page's load is asked of the engine
  window_shown,     // the first window, complete, is asked to show
  bus_registered,   // the application holds its name on the session bus, where it has one
};
inline constexpr std::size_t kStartupMarkCount = 8;

// The mark's name in the timeline's text.
std::string_view startup_mark_name(StartupMark mark);

// The first time of each mark: the timeline is of the launch, so a mark that comes again (a
// second window, a later load) changes nothing.
class StartupTimeline {
 public:
  using Clock = std::chrono::steady_clock;

  void record(StartupMark mark, Clock::time_point at);
  // One line per recorded mark, in the order of the marks: its name and its time in nanoseconds
  // on the clock, which is the system's monotonic clock.
  std::string text() const;

 private:
  std::array<std::optional<Clock::time_point>, kStartupMarkCount> times_{};
};

// Records `mark` now. Only the bench build keeps a timeline (and writes it when the process
// ends, to the file its environment names); everywhere else this is nothing.
#ifdef MT_BENCH_TIMELINE
void mark_startup(StartupMark mark);
#else
inline void mark_startup(StartupMark /*mark*/) {}
#endif

}  // namespace mt::shell
