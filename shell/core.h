#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "common/origin.h"
#include "host/bridge/bridge.h"
#include "host/navigation/crash_recovery.h"
#include "host/navigation/drag_notice.h"
#include "host/navigation/load_failure.h"
#include "host/navigation/load_retry.h"
#include "host/pages/failure_page.h"
#include "settings/app_settings.h"
#include "shell/backend.h"
#include "shell/builder.h"
#include "shell/media_capture.h"
#include "shell/memory_release.h"
#include "shell/window_store.h"

namespace mt::shell {

// The portable heart of the shell: owns the settings record and the window store, creates the
// windows at launch, and dispatches the backend's notices to the hooks.
class Core {
 public:
  // The largest application icon image the platform is given, in pixels a side.
  static constexpr std::uint32_t kAppIconPixels = 256;

  Core(Builder builder, AppSettings settings, Backend& backend, BridgeKey bridge_key);

  const AppSettings& settings() const { return settings_; }
  const WindowStore& windows() const { return windows_; }
  Backend& backend() { return backend_; }

  // The command bridge's script, for every top-level document of every web view.
  const std::string& page_script() const { return bridge_.page_script(); }

  // A request on the command scheme from the web view of window `id`, which may be gone: the
  // answer, or nothing when the request must stay unanswered.
  std::optional<HttpResponse> scheme_request(std::optional<WindowId> id, HttpRequest request);

  // A message on the native message channel from the page at `page_address` in window `id`: a
  // script to run in that page, or nothing. Where the engine does not say which frame sent the
  // message, `page_address` is the top document's (see CommandBridge::script_message).
  std::optional<std::string> script_message(WindowId id, std::string_view message,
                                            std::string_view page_address);

  // Installs the default menu, when the builder keeps it on, once: a platform whose menu must be
  // in place before its event loop runs calls this first; `launch` does it otherwise.
  void install_menu();

  // The platform reports that the application is ready: install the default menu, create every
  // window marked for start-up, run the setup hook, then set the application icon. A failure here
  // cannot travel back into the platform, so it aborts. When another process of the application
  // already holds its web data, this one brings that one forward, says so on standard error and
  // ends with status 0, touching nothing.
  void launch();

  // The user or the system asks to close the window `id`: unless a listener keeps it open, it is
  // closed; the last window gone ends the application.
  void close_requested(WindowId id);

  // Quit: the event loop ends at once with status 0, asking no window and no handler.
  void quit();

  // The user opened the application again while it runs; returns the flag for the platform to
  // act on, unchanged.
  bool reopen(bool has_visible_windows);

  // The exit steps, once the event loop has ended: the exit notification, delivered once.
  void exiting();

  // The engine of window `id` committed (started) or finished a navigation; `host_page` when
  // the document is one of the host's own pages. Once one has finished and the windows have
  // settled, the host gives back the memory it freed (MemoryRelease).
  void page_load(WindowId id, PageLoadEvent event, bool host_page = false);

  // A window drew a frame at `now`.
  void painted(MemoryRelease::Clock::time_point now) { memory_release_.painted(now); }
  // The memory release that the backend scheduled falls due at `now`.
  void memory_release_due(MemoryRelease::Clock::time_point now);

  // The engine of window `id` asks whether `origin` may capture media of `type`: the permission
  // hook is asked once for each kind, and the answers decide.
  PermissionDecision media_capture_request(WindowId id, CaptureType type, const Origin& origin);

  // The answer for one kind of permission, asked on behalf of the web view `label`.
  PermissionAnswer permission_answer(const std::string& label, PermissionKind kind,
                                     const Origin& origin);

  // Something was dragged over, or dropped on, the web view of window `id`: the notice goes to
  // the event hook, and the host takes the drag whatever it carries.
  DragAnswer drag(WindowId id, DragNotice notice);

  // The content process of the web view of window `id` ended at `now`: the page is loaded again,
  // or, when it keeps ending, the host's crash page is shown.
  void web_process_terminated(WindowId id, CrashRecovery::Clock::time_point now);

  // A load in the main frame of window `id` failed at `now` before anything of it was shown:
  // the host's page says why, in plain words, and the host tries the address again by itself
  // where it is the web application's own and loading it again repeats what failed.
  void load_failed(WindowId id, const FailedLoad& failure, LoadRetry::Clock::time_point now);

  // A load in the main frame of window `id` ended at `now` before anything of it was shown, for
  // no network reason (an empty answer, a response the engine won't show, a cancellation that
  // nothing replaced). While the host is retrying, the next attempt is scheduled.
  void load_stopped(WindowId id, LoadRetry::Clock::time_point now);

  // The retry that window `id` scheduled falls due at `now`.
  void retry_due(WindowId id, LoadRetry::Clock::time_point now);

  // The system reports at `now` that the network is available again.
  void network_back(LoadRetry::Clock::time_point now);

  // The window `id` is gone. When it was the last, the application is asked to exit.
  void window_destroyed(WindowId id);

 private:
  void emit(AppEvent& event);

  std::optional<RequestSource> request_source(WindowId id) const;
  // Decodes the application icon of the record, if it has one, and sets it.
  void set_app_icon();

  Builder builder_;
  AppSettings settings_;
  Backend& backend_;
  WindowStore windows_;
  CommandBridge bridge_;
  // Asks the backend for the next retry of window `id` as `retry` plans it.
  void schedule_retry(WindowId id, const LoadRetry& retry, LoadRetry::Clock::time_point now);

  // By window; a window is on the crash page while its entry says so, and on the failure page
  // while it holds one.
  struct Recovery {
    CrashRecovery crashes;
    bool on_crash_page = false;
    LoadRetry retry;
    std::optional<FailurePage> failure;
  };
  // Shows `page` with the countdown to the next attempt, if one is due, and schedules it. The
  // page on screen, when it says the same, only has its countdown restarted: no frame without
  // text shows between two attempts.
  void show_failure(WindowId id, Recovery& recovery, FailurePage page,
                    LoadRetry::Clock::time_point now);
  std::map<WindowId, Recovery> recovery_;
  MemoryRelease memory_release_;
  bool exited_ = false;
  bool menu_installed_ = false;
};

}  // namespace mt::shell
