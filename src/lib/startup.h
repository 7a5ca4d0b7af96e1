#pragma once

#include <functional>
#include <string_view>

#include "common/result.h"
#include "settings/app_settings.h"
#include "shell/builder.h"
#include "src/lib/named_thread.h"

namespace mt {

inline constexpr std::size_t kContextStackSize = std::size_t{8} * 1024 * 1024;
inline constexpr std::string_view kContextThreadName = "gen-app-context";

inline constexpr std::string_view kThreadCreationFailure =
    "unable to create thread with 8MiB stack";
inline constexpr std::string_view kContextPanicLine =
    "generated application context panicked during creation";
inline constexpr std::string_view kRunFailure =
    "error while running Marvek Tolin desktop application";

// What the start-up sequence builds on; replaced in tests.
struct StartupDeps {
  std::function<AppSettings()> build_settings;
  ThreadFactory start_thread;
  std::function<Result<void>(shell::Builder, AppSettings)> run_shell;
};

// Registers the hooks, builds the settings record on its own thread and hands both to the shell.
// Ends the process with status 101 when any of that fails.
void run_with(const StartupDeps& deps);

// The start-up sequence with the compiled-in settings and the platform's shell.
void run();

}  // namespace mt
