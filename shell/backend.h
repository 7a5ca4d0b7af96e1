#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "host/menu/menu_model.h"
#include "settings/app_settings.h"
#include "shell/engine_events.h"
#include "shell/instance_lock.h"
#include "shell/window_store.h"

namespace mt::shell {

class Core;

// What a platform must provide. Every decision stays in the portable core; a backend translates
// the platform's callbacks into calls of `Core` and these operations into platform calls.
class Backend {
 public:
  virtual ~Backend() = default;

  // Runs the event loop on the calling thread until the application quits; calls
  // `core.prepare()` before the loop runs, as early as it can, and `core.launch()` once the
  // platform reports that the application is ready. Returns the loop's exit status, or an error
  // when the platform cannot build the application: found before its loop runs, or by the launch
  // (`core.run_failure()`), which then ends the loop.
  virtual Result<int> run(Core& core) = 0;

  // Begins what the engine can do before its first page, for the window `definition` that comes
  // first: its network session and whatever it can start ahead of a page. Called only once this
  // launch holds the web data.
  virtual Result<void> start_engine(const WindowDefinition& definition) = 0;

  // Creates the window `id` with its single web view from `definition` and starts loading `page`,
  // the web view first; the window is shown by `show_window`.
  virtual Result<void> create_window(WindowId id, const WindowDefinition& definition,
                                     const Url& page) = 0;
  // Gives the window `id` the rest of its contents (its styling, the progress line) and shows it
  // as `definition` says.
  virtual void show_window(WindowId id, const WindowDefinition& definition) = 0;

  // Takes the lock that keeps every other process of the application off its web data, for as
  // long as this process lives.
  virtual LockOutcome lock_web_data() = 0;
  // Makes this launch, which holds the web data, reachable by the application's later launches,
  // which hand over to it: its name on the session bus, on Linux; on macOS the system finds a
  // running application itself. An error when the system refuses. Called once the first
  // windows' pages are loading, so that the system's round trip is off their way.
  virtual Result<void> become_reachable() = 0;
  // Brings the application's other, running process to the front, where the platform can.
  virtual void activate_running_instance() = 0;

  // The running application's name as the system reports it, if it has one.
  virtual std::optional<std::string> running_app_name() = 0;
  // Installs the application's menu bar; done once, before any window exists.
  virtual void install_menu(const MenuBar& bar) = 0;

  // Closes and destroys the window `id`; the backend then reports `Core::window_destroyed`.
  virtual void close_window(WindowId id) = 0;
  // Makes `run` return `status` once the current event has been handled.
  virtual void exit_loop(int status) = 0;

  virtual void set_zoom(WindowId id, double factor) = 0;
  virtual void reload(WindowId id) = 0;
  // Makes `png` the application's icon; an error when it cannot be decoded.
  virtual Result<void> set_app_icon(const std::vector<std::uint8_t>& png) = 0;
  // Shows `html`, one of the host's own pages, in the web view of window `id`, standing in for
  // `stands_for`, the address that failed or ended: going back or forward to it requests that
  // address again. The page has no address of its own: no web page can navigate to it.
  virtual void show_host_page(WindowId id, const std::string& html,
                              const std::string& stands_for) = 0;
  // Trusts the development certificate compiled in for `host` again, in the engine's network
  // session, where the engine keeps such exceptions itself.
  virtual void allow_development_certificate(const std::string& host) = 0;
  // Runs `script` in the document on screen in window `id`; its result is not needed.
  virtual void run_script(WindowId id, const std::string& script) = 0;
  // Loads `address` in the web view of window `id`.
  virtual void load(WindowId id, const std::string& address) = 0;
  // Calls `Core::timer_fired` with `timer` and `id` once `delay` has passed, replacing any
  // earlier call for the same timer and window not yet made; with no delay, only cancels it.
  virtual void schedule_timer(Timer timer, WindowId id,
                              std::optional<std::chrono::milliseconds> delay) = 0;
  // Shows or hides the progress line of window `id`; shown, it follows the engine's estimate of
  // the main frame's load progress.
  virtual void show_progress_line(WindowId id, bool shown) = 0;
  // The web view's current address as the engine reports it, if it has one.
  virtual std::optional<std::string> current_url(WindowId id) = 0;
  // Gives the memory this process has freed, and still holds, back to the system.
  virtual void release_freed_memory() = 0;
};

}  // namespace mt::shell
