#include "settings/settings_builder.h"
#include "shell/shell.h"
#include "src/lib/startup.h"

namespace mt {

void run() {
  run_with(StartupDeps{
      .build_settings = [] { return build_app_settings(compiled_build_inputs()); },
      .start_thread = &start_named_thread,
      .run_shell = &shell::run,
  });
}

}  // namespace mt
