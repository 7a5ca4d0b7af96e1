// The bench build's start-up timeline: kept in memory while the program runs and written once,
// when it ends, to the file named by MT_BENCH_TIMELINE, so that taking it costs the launch
// nothing but a clock reading per mark. Only the bench build compiles this.
#include <cstdlib>
#include <fstream>

#include "shell/startup_timeline.h"

namespace mt::shell {
namespace {

constinit StartupTimeline g_timeline;

void write_timeline() {
  if (const char* path = std::getenv("MT_BENCH_TIMELINE")) {
    std::ofstream(path) << g_timeline.text();
  }
}

// The program's own initialisers run once every library is loaded, just before `main`.
struct ProgramEntered {
  ProgramEntered() {
    mark_startup(StartupMark::program_entered);
    std::atexit(&write_timeline);
  }
};
const ProgramEntered g_program_entered;

}  // namespace

void mark_startup(StartupMark mark) {
  g_timeline.record(mark, StartupTimeline::Clock::now());
}

}  // namespace mt::shell
