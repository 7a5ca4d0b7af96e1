#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/backend.h"
#include "shell/core.h"

namespace mt::test {

// Records what the portable shell asks of a platform, in order.
class FakeBackend : public shell::Backend {
 public:
  // The event line for a zoom says just "zoom", so the window and factor are kept here, in call
  // order.
  struct ZoomCall {
    shell::WindowId id;
    double factor;
  };

  Result<int> run(shell::Core& core) override {
    launch(core);
    if (const auto& failure = core.run_failure()) {
      return *failure;
    }
    return 0;
  }

  // What `run` does, for tests that need no status.
  void launch(shell::Core& core) {
    // Set before the core runs, so that a window closed during `prepare` or `launch` is already
    // reported back.
    core_ = &core;
    core.prepare();
    core.launch();
  }

  // The attempt is recorded before the failure is decided, so a failed start also leaves its line
  // in `events`.
  Result<void> start_engine(const WindowDefinition& definition) override {
    events.push_back("start engine for " + definition.label);
    if (fail_engine) {
      return Error{"no engine for you"};
    }
    return {};
  }

  shell::LockOutcome lock_web_data() override {
    events.push_back("lock");
    return lock;
  }

  Result<void> become_reachable() override {
    events.push_back("reachable");
    if (fail_reachable) {
      return Error{"not on this bus"};
    }
    return {};
  }

  void activate_running_instance() override { events.push_back("activate other"); }

  std::optional<std::string> running_app_name() override { return app_name; }

  void install_menu(const MenuBar& bar) override {
    events.push_back("menu");
    menu = bar;
  }

  // As a platform does, the window reports its end once it is gone.
  void close_window(shell::WindowId id) override {
    // Recorded before the callback, so whatever the core asks for in `window_destroyed` comes
    // after this line. The callback runs inside the core's own call to `close_window`; with no
    // core attached, the close is only recorded.
    events.push_back("close " + std::to_string(id));
    if (core_ != nullptr) {
      core_->window_destroyed(id);
    }
  }

  void exit_loop(int status) override { events.push_back("exit " + std::to_string(status)); }

  // Lets `close_window` report back to `core`.
  void attach(shell::Core& core) { core_ = &core; }

  Result<void> create_window(shell::WindowId id, const WindowDefinition& definition,
                             const Url& page) override {
    events.push_back("create " + definition.label + " " + page.text());
    if (fail_creation) {
      return Error{"no window for you"};
    }
    // Reached only when creation succeeds, so after a failed one `current_url` finds nothing for
    // this id.
    urls[id] = page.text();
    return {};
  }

  void show_window(shell::WindowId id, const WindowDefinition& definition) override {
    events.push_back("show " + definition.label + " " + std::to_string(id));
  }

  void set_zoom(shell::WindowId id, double factor) override {
    events.push_back("zoom");
    zooms.push_back({id, factor});
  }

  void reload(shell::WindowId id) override { events.push_back("reload " + std::to_string(id)); }

  Result<void> set_app_icon(const std::vector<std::uint8_t>& png) override {
    events.push_back("app icon " + std::to_string(png.size()));
    if (fail_icon) {
      return Error{"undecodable"};
    }
    return {};
  }

  // Only the latest page is kept; an earlier one survives just as its event line.
  void show_host_page(shell::WindowId id, const std::string& html,
                      const std::string& stands_for) override {
    events.push_back("host page " + std::to_string(id));
    host_page = html;
    host_page_stands_for = stands_for;
  }

  void run_script(shell::WindowId id, const std::string& script) override {
    events.push_back("script " + std::to_string(id));
    scripts.push_back(script);
  }

  // Leaves `urls` alone, so `current_url` goes on giving the address the window was created with
  // unless the test changes the map.
  void load(shell::WindowId id, const std::string& address) override {
    events.push_back("load " + std::to_string(id) + " " + address);
  }

  // Recorded as "retry 1 2000 ms", "progress 1 off", "memory check in 2000 ms".
  void schedule_timer(shell::Timer timer, shell::WindowId id,
                      std::optional<std::chrono::milliseconds> delay) override {
    // This timer's line leaves out the window id, unlike those of the other timers.
    if (timer == shell::Timer::memory_release) {
      events.push_back("memory check in " + (delay ? std::to_string(delay->count()) : "off") +
                       " ms");
      return;
    }
    // Every timer left other than `retry` is written as "progress", and a missing delay as "off".
    events.push_back((timer == shell::Timer::retry ? "retry " : "progress ") + std::to_string(id) +
                     " " + (delay ? std::to_string(delay->count()) + " ms" : std::string("off")));
  }

  void allow_development_certificate(const std::string& host) override {
    events.push_back("trust certificate for " + host);
  }

  void show_progress_line(shell::WindowId id, bool shown) override {
    events.push_back("line " + std::to_string(id) + (shown ? " shown" : " hidden"));
  }

  void release_freed_memory() override { events.push_back("memory released"); }

  std::optional<std::string> current_url(shell::WindowId id) override {
    const auto it = urls.find(id);
    return it == urls.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

  shell::LockOutcome lock = shell::LockOutcome::acquired;
  bool fail_creation = false;
  bool fail_engine = false;
  bool fail_icon = false;
  bool fail_reachable = false;
  // Set it to `std::nullopt` to play a platform that reports no name for the running application.
  std::optional<std::string> app_name = "Marvek Tolin";
  std::optional<MenuBar> menu;
  std::vector<std::string> events;
  std::vector<ZoomCall> zooms;
  std::map<shell::WindowId, std::string> urls;
  std::string host_page;
  std::string host_page_stands_for;
  std::vector<std::string> scripts;

 private:
  // Not owned: the core must still be alive whenever `close_window` is called.
  shell::Core* core_ = nullptr;
};

// The engine's events as a backend reports them, for tests that drive the core.
inline void commit(shell::Core& core, shell::WindowId id, bool host_document = false) {
  // Stamped with the real clock, as in `finish`, whereas the failure and network helpers take the
  // time from the test so that delays can be checked exactly.
  core.engine_event(id, shell::LoadCommitted{"", host_document}, shell::Core::Clock::now());
}

inline void finish(shell::Core& core, shell::WindowId id) {
  core.engine_event(id, shell::LoadFinished{}, shell::Core::Clock::now());
}

// An engine error that the host reads as `reason`, the network being available.
inline shell::LoadFailed failure_for(std::string address, LoadFailureReason reason) {
  switch (reason) {
    case LoadFailureReason::offline:
      return {LoadEngine::cocoa, "NSURLErrorDomain", -1009, std::move(address), "offline"};
    case LoadFailureReason::host_not_found:
      return {LoadEngine::gtk, "g-resolver-error-quark", 0, std::move(address), "not found"};
    case LoadFailureReason::no_answer:
      return {LoadEngine::gtk, "g-io-error-quark", 39, std::move(address), "refused"};
    case LoadFailureReason::untrusted_certificate:
      return {LoadEngine::gtk, "g-tls-error-quark", 0, std::move(address), "bad certificate"};
    case LoadFailureReason::other:
      break;
  }
  return {LoadEngine::gtk, "g-io-error-quark", 0, std::move(address), "refused"};
}

// A navigation to `address` sent with `method` failed for `reason` before it committed.
inline void fail(shell::Core& core, shell::WindowId id, const std::string& address,
                 LoadFailureReason reason, const std::string& method,
                 shell::Core::Clock::time_point now) {
  // The navigation goes first because the failure event carries no method; this is the only place
  // the core can learn it from.
  core.engine_event(id, shell::NavigationAsked{address, method}, now);
  core.engine_event(id, failure_for(address, reason), now);
}

// The main frame's load ended before it committed, for no network reason.
inline void stop(shell::Core& core, shell::WindowId id, shell::Core::Clock::time_point now) {
  core.engine_event(
      id, shell::LoadFailed{LoadEngine::gtk, "WebKitPolicyError", 102, "", "interrupted"}, now);
}

inline void network_back(shell::Core& core, shell::Core::Clock::time_point now) {
  // Reporting the loss first makes the return a real change, even for a core that already took the
  // network to be up.
  core.network_changed(false, now);
  core.network_changed(true, now);
}

}  // namespace mt::test
