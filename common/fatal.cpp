#include "common/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mt {

void report_thread_failure(std::string_view thread_name, std::string_view message) {
  // One write, so that a report never interleaves with other output.
  std::string line = "thread '";
  line.append(thread_name).append("' failed: ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void fail_main_thread(std::string_view message) {
  report_thread_failure("main", message);
  std::exit(kFailureExitStatus);
}

void abort_main_thread(std::string_view message) {
  report_thread_failure("main", message);
  std::abort();
}

}  // namespace mt
