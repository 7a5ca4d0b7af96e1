#include "src/lib/startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/fatal.h"
#include "src/lib/permission_policy.h"
#include "src/lib/zoom_policy.h"

namespace mt {

void run_with(const StartupDeps& deps) {
  shell::Builder builder = shell::Builder::make_default();
  builder.setup(&zoom_setup_hook);
  builder.on_page_load(&zoom_page_load_hook);
  builder.on_permission(&permission_hook);

  std::optional<AppSettings> settings;
  auto joiner = deps.start_thread(ThreadSpec{kContextThreadName, kContextStackSize},
                                  [&] { settings.emplace(deps.build_settings()); });
  if (!joiner) {
    fail_main_thread(std::string(kThreadCreationFailure) + ": " + joiner.error().message);
  }
  if (!joiner.value()() || !settings) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(kContextPanicLine.size()),
                 kContextPanicLine.data());
    std::exit(kFailureExitStatus);
  }

  if (auto ran = deps.run_shell(builder, std::move(*settings)); !ran) {
    fail_main_thread(std::string(kRunFailure) + ": " + ran.error().message);
  }
}

}  // namespace mt
