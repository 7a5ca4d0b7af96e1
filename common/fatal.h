#pragma once

#include <string_view>

// The process-ending failures of start-up. Each writes one report to standard error that names
// the failing thread and carries the message.
namespace mt {

inline constexpr int kFailureExitStatus = 101;

// Writes the report of a failure on the named thread, without ending anything.
void report_thread_failure(std::string_view thread_name, std::string_view message);

// An unhandled failure of the main thread: report, then exit with status 101.
[[noreturn]] void fail_main_thread(std::string_view message);

// A failure inside the platform's launch notification, which cannot travel back out of it:
// report, then abort.
[[noreturn]] void abort_main_thread(std::string_view message);

}  // namespace mt
