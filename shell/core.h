#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/origin.h"
#include "host/bridge/bridge.h"
#include "host/navigation/drag_notice.h"
#include "host/navigation/load_progress.h"
#include "host/navigation/page_loads.h"
#include "host/navigation/recovery.h"
#include "settings/app_settings.h"
#include "shell/backend.h"
#include "shell/builder.h"
#include "shell/engine_events.h"
#include "shell/media_capture.h"
#include "shell/memory_release.h"
#include "shell/window_store.h"

namespace mt::shell {

// The portable heart of the shell: owns the settings record and the window store, creates the
// windows at launch, and dispatches the backend's notices to the hooks.
class Core {
 public:
  using Clock = std::chrono::steady_clock;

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

  // Before the platform runs its event loop: takes the lock on the web data and, when this launch
  // is the one, has the engine begin what it can before its first page. Once only; `launch` does
  // it when the platform has not.
  void prepare();
  // Takes the lock on the web data, once; whether this launch holds it. `prepare` takes it first.
  bool lock_web_data();

  // The platform reports that the application is ready: create every window marked for start-up
  // with its web view, the page's load asked first, make the launch reachable by later ones, run
  // the setup hook, install the default menu, show the windows, then set the application icon. A
  // failure here cannot travel back into the platform, so it aborts; but a system that will not
  // let the launch be reached ends the loop with nothing shown, as an application the platform
  // cannot build (`run_failure`). When another process of the application already holds its
  // web data, this one brings that one forward, says so on standard error and ends with status
  // 0, touching nothing.
  void launch();
  // Why the launch ended the loop as an application the platform cannot build, if it did.
  const std::optional<Error>& run_failure() const { return run_failure_; }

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

  // What the engine of window `id` reported at `now`, as its backend maps its callbacks: the
  // core decides everything that follows (the page-load notices, the progress line, the host's
  // pages, the attempts of its own) and answers the engine where it asks.
  EngineAnswer engine_event(WindowId id, const EngineEvent& event, Clock::time_point now);

  // The timer `timer` that the core asked for window `id` (0: the application's) fell due.
  void timer_fired(Timer timer, WindowId id, Clock::time_point now);

  // The system reports at `now` whether the network is available; a network that comes back has
  // every failed address of the host's own tried again at once.
  void network_changed(bool available, Clock::time_point now);

  // Whether a server that presents the certificate `der` for `host` is trusted on the strength
  // of the development certificate compiled in.
  bool server_trusted(std::string_view host, std::span<const std::uint8_t> der) const;

  // The address of the document on screen in window `id`, as of its last commit.
  std::string committed_address(WindowId id) const;

  // Loads the page on screen in window `id` again.
  void reload(WindowId id);

  // A window drew a frame at `now`.
  void painted(MemoryRelease::Clock::time_point now) { memory_release_.painted(now); }

  // The engine of window `id` asks whether `origin` may capture media of `type`: the permission
  // hook is asked once for each kind, and the answers decide.
  PermissionDecision media_capture_request(WindowId id, CaptureType type, const Origin& origin);

  // The answer for one kind of permission, asked on behalf of the web view `label`.
  PermissionAnswer permission_answer(const std::string& label, PermissionKind kind,
                                     const Origin& origin);

  // Something was dragged over, or dropped on, the web view of window `id`: the notice goes to
  // the event hook, and the host takes the drag whatever it carries.
  DragAnswer drag(WindowId id, DragNotice notice);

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
  // What the core keeps of each window's main frame.
  struct Frame {
    PageLoads loads;
    LoadProgress progress;
    Recovery recovery;
    // The address whose certificate was refused since the last commit, and the one trusted again
    // and loaded once more: never twice, so that a certificate the engine keeps refusing cannot
    // loop.
    std::string certificate_refused;
    std::string certificate_retried;
  };
  Frame* frame(WindowId id);
  EngineAnswer load_failed(WindowId id, Frame& frame, const LoadFailed& failure,
                           Clock::time_point now);
  EngineAnswer certificate_refused(WindowId id, Frame& frame, const CertificateRefused& refusal);
  void committed(WindowId id, Frame& frame, const LoadCommitted& commit);
  void finished(WindowId id, Frame& frame);
  void content_process_ended(WindowId id, Frame& frame, Clock::time_point now);
  void load_began(WindowId id, Frame& frame, const LoadBegan& began, Clock::time_point now);
  void load_ended(WindowId id, Frame& frame);
  // Raises the page-load notice `event` for window `id` with the engine's current address.
  void notify(WindowId id, PageLoadEvent event);
  // Does what the recovery of window `id` decided.
  void perform(WindowId id, Frame& frame, const RecoveryActions& actions);

  std::map<WindowId, Frame> frames_;
  bool network_available_ = true;
  std::vector<std::uint8_t> trusted_certificate_;
  MemoryRelease memory_release_;
  bool exited_ = false;
  bool menu_installed_ = false;
  bool prepared_ = false;
  // What the lock on the web data said, once asked, and why the engine could not start.
  std::optional<LockOutcome> lock_;
  std::optional<Error> engine_failure_;
  std::optional<Error> run_failure_;
};

}  // namespace mt::shell
