#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "settings/app_settings.h"
#include "shell/window_store.h"

namespace mt::shell {

class Core;

// What a platform must provide. Every decision stays in the portable core; a backend translates
// the platform's callbacks into calls of `Core` and these operations into platform calls.
class Backend {
 public:
  virtual ~Backend() = default;

  // Runs the event loop on the calling thread until the application quits; calls `core.launch()`
  // once the platform reports that the application is ready. Returns the loop's exit status.
  virtual int run(Core& core) = 0;

  // Creates the window `id` with its single web view from `definition`, shows it and starts
  // loading `page`.
  virtual Result<void> create_window(WindowId id, const WindowDefinition& definition,
                                     const Url& page) = 0;

  virtual void set_zoom(WindowId id, double factor) = 0;
  virtual void reload(WindowId id) = 0;
  // The web view's current address as the engine reports it, if it has one.
  virtual std::optional<std::string> current_url(WindowId id) = 0;
};

}  // namespace mt::shell
