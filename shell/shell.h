#pragma once

#include <memory>

#include "common/result.h"
#include "settings/app_settings.h"
#include "shell/backend.h"
#include "shell/builder.h"

namespace mt::shell {

// Builds the application and runs its event loop on the calling thread. Returns an error if the
// application cannot be built; otherwise it never returns: when the application quits, the
// process ends with the event loop's exit status.
Result<void> run(Builder builder, AppSettings settings);

// Provided by the platform's backend: prepares the platform for the application, or tells why it
// cannot (no display, for example).
Result<std::unique_ptr<Backend>> make_platform_backend(const AppSettings& settings);

}  // namespace mt::shell
