#pragma once

#include <optional>
#include <string>
#include <variant>

namespace mt::shell {

// What the shell reports to the application's event hook while it runs. The two requests carry
// their reply: a handler sets the flag to hold the request back.
struct CloseRequested {
  std::string window;
  bool keep_open = false;
};

struct ExitRequested {
  std::optional<int> status;
  bool keep_running = false;
};

// The application is about to end, whichever way it ends.
struct Exiting {};

// The user opened the application again while it runs.
struct Reopen {
  bool has_visible_windows = false;
};

using AppEvent = std::variant<CloseRequested, ExitRequested, Exiting, Reopen>;

}  // namespace mt::shell
