#pragma once

#include <optional>
#include <string>
#include <variant>

#include "host/navigation/drag_notice.h"

namespace mt::shell {

// What the shell reports to the application's event hook while it runs. The two requests carry
// their reply: a handler sets the flag to hold the request back.
struct CloseRequested {
  std::string window;
  bool keep_open = false;
};

struct ExitRequested {
  // Nothing sets it: every exit the shell requests is a normal one, with status 0.
  std::optional<int> status;
  bool keep_running = false;
};

// The application is about to end, whichever way it ends.
struct Exiting {};

// The user opened the application again while it runs.
struct Reopen {
  bool has_visible_windows = false;
};

// Something was dragged over, or dropped on, a window's web view.
struct DragDrop {
  std::string window;
  std::string webview;
  DragNotice notice;
};

using AppEvent = std::variant<CloseRequested, ExitRequested, Exiting, Reopen, DragDrop>;

}  // namespace mt::shell
