#include "shell/core.h"

#include <iostream>
#include <string>
#include <vector>

#include "host/bridge/bridge_answers.h"
#include "host/trust/server_trust.h"

namespace mt::shell {

Core::Core(Builder builder, AppSettings settings, Backend& backend, BridgeKey bridge_key)
    : builder_(builder),
      settings_(std::move(settings)),
      backend_(backend),
      bridge_(bridge_key, settings_.build.base_page_address, settings_.access.grants, std::cerr) {
  if (settings_.build.trusted_certificate_pem) {
    if (auto der = certificate_der(*settings_.build.trusted_certificate_pem)) {
      trusted_certificate_ = std::move(der).value();
    }
  }
}

std::optional<RequestSource> Core::request_source(WindowId id) const {
  const WindowStore::Entry* window = windows_.find(id);
  if (window == nullptr || window->webview_labels.empty()) {
    return std::nullopt;
  }
  return RequestSource{window->label, window->webview_labels.front()};
}

std::optional<HttpResponse> Core::scheme_request(std::optional<WindowId> id, HttpRequest request) {
  return bridge_.scheme_request(std::move(request), id ? request_source(*id) : std::nullopt);
}

std::optional<std::string> Core::script_message(WindowId id, std::string_view message,
                                                std::string_view page_address) {
  const auto source = request_source(id);
  if (!source) {
    return std::nullopt;
  }
  const auto origin = Url::parse_absolute(page_address);
  if (!origin) {
    return console_error_script("the page's address is not a valid URL");
  }
  return bridge_.script_message(message, origin.value(), *source);
}

PermissionDecision Core::media_capture_request(WindowId id, CaptureType type,
                                               const Origin& origin) {
  const WindowStore::Entry* window = windows_.find(id);
  const std::string label = window == nullptr ? std::string() : window->webview_labels.front();
  std::vector<PermissionAnswer> answers;
  for (const PermissionKind kind : kinds_for_capture(type)) {
    answers.push_back(permission_answer(label, kind, origin));
  }
  return decide(answers);
}

PermissionAnswer Core::permission_answer(const std::string& label, PermissionKind kind,
                                         const Origin& origin) {
  // No web view of this shell is created with a permission handler of its own, so the hook is
  // the only one asked.
  const WindowStore::Entry* holder = windows_.find_by_webview(label);
  const PermissionHook hook = builder_.permission_hook();
  if (holder == nullptr || hook == nullptr) {
    return PermissionAnswer::defer;
  }
  return hook(WebView(*this, holder->id, label), kind, origin);
}

void Core::close_requested(WindowId id) {
  const WindowStore::Entry* window = windows_.find(id);
  if (window == nullptr) {
    return;
  }
  // Pages could listen for this only through a command, and none is granted, so no page holds it
  // back; the request is then reported as a window event.
  AppEvent event = CloseRequested{window->label};
  emit(event);
  if (!std::get<CloseRequested>(event).keep_open) {
    backend_.close_window(id);
  }
}

DragAnswer Core::drag(WindowId id, DragNotice notice) {
  const DragKind kind = notice.kind;
  if (const auto source = request_source(id)) {
    AppEvent event = DragDrop{std::string(source->window_label), std::string(source->webview_label),
                              std::move(notice)};
    emit(event);
  }
  return take_drag(kind);
}

Core::Frame* Core::frame(WindowId id) {
  if (!request_source(id)) {
    return nullptr;
  }
  auto found = frames_.find(id);
  if (found == frames_.end()) {
    found = frames_
                .try_emplace(
                    id, Frame{{},
                              {},
                              Recovery(settings_.package.name, settings_.build.base_page_address),
                              {},
                              {}})
                .first;
  }
  return &found->second;
}

EngineAnswer Core::engine_event(WindowId id, const EngineEvent& event, Clock::time_point now) {
  Frame* found = frame(id);
  if (found == nullptr) {
    return EngineAnswer::engine;
  }
  Frame& frame = *found;
  if (const auto* asked = std::get_if<NavigationAsked>(&event)) {
    frame.loads.asked(asked->address, asked->method, asked->frame == NavigationFrame::main);
  } else if (const auto* began = std::get_if<LoadBegan>(&event)) {
    load_began(id, frame, *began, now);
  } else if (const auto* commit = std::get_if<LoadCommitted>(&event)) {
    committed(id, frame, *commit);
  } else if (std::holds_alternative<LoadFinished>(event)) {
    finished(id, frame);
  } else if (const auto* failure = std::get_if<LoadFailed>(&event)) {
    return load_failed(id, frame, *failure, now);
  } else if (std::holds_alternative<LoadSuperseded>(event)) {
    frame.loads.superseded();
  } else if (const auto* refusal = std::get_if<CertificateRefused>(&event)) {
    return certificate_refused(id, frame, *refusal);
  } else if (std::holds_alternative<ContentProcessEnded>(event)) {
    content_process_ended(id, frame, now);
  }
  return EngineAnswer::handled;
}

// The progress line shows only if the load has still shown nothing when it falls due.
void Core::load_began(WindowId id, Frame& frame, const LoadBegan& began, Clock::time_point now) {
  frame.loads.began(began.address);
  frame.progress.started(now);
  backend_.show_progress_line(id, false);
  backend_.schedule_timer(Timer::progress, id, LoadProgress::kDelay);
}

void Core::load_ended(WindowId id, Frame& frame) {
  if (!frame.progress.under_way()) {
    return;
  }
  frame.progress.ended();
  backend_.schedule_timer(Timer::progress, id, std::nullopt);
  backend_.show_progress_line(id, false);
}

// The page is about to paint: the progress line must not cover it. The host's own page ends no
// failure and no crash.
void Core::committed(WindowId id, Frame& frame, const LoadCommitted& commit) {
  load_ended(id, frame);
  const bool host_page = frame.loads.committed(commit.address, commit.host_document);
  frame.certificate_refused.clear();
  frame.certificate_retried.clear();
  if (!host_page) {
    perform(id, frame, frame.recovery.page_arrived());
  }
  notify(id, PageLoadEvent::started);
}

// Once a load has finished and the windows have settled, the host gives back the memory it freed.
void Core::finished(WindowId id, Frame& frame) {
  load_ended(id, frame);
  if (frame.loads.finished() != PageLoads::Notice::finished) {
    return;
  }
  backend_.schedule_timer(Timer::memory_release, 0,
                          memory_release_.load_finished(MemoryRelease::Clock::now()));
  notify(id, PageLoadEvent::finished);
}

// Nothing of the new page was shown: the host's page says why, where the network gave a reason,
// and the host tries the address again by itself where it is the web application's own and
// loading it again repeats what failed. A page that was already showing stays as the engine
// leaves it.
EngineAnswer Core::load_failed(WindowId id, Frame& frame, const LoadFailed& failure,
                               Clock::time_point now) {
  const EngineError error{failure.domain, failure.code};
  FailedLoadOutcome outcome = failure_outcome(failure.engine, error, network_available_);
  const auto answer = [&outcome] {
    return outcome.action == FailedLoadOutcome::Action::engine ? EngineAnswer::engine
                                                               : EngineAnswer::handled;
  };
  // The content process's end under the load, before or after its own event: that event alone
  // recovers, and the reload it asks for may already be under way.
  if (outcome.action == FailedLoadOutcome::Action::content_process) {
    return answer();
  }
  load_ended(id, frame);
  if (failure.after_commit) {
    frame.loads.failed_after_commit();
    return answer();
  }
  if (!frame.loads.failed_before_commit(cancelled_by_engine(failure.engine, error))) {
    return answer();
  }
  const std::string address =
      failure.address.empty() ? frame.loads.provisional_address() : failure.address;
  // The network layer may end an attempt whose certificate was refused with a bare cancellation:
  // the reason stays the certificate, whichever error the engine happened to report.
  if (cancelled_by_network_layer(failure.engine, error) &&
      (frame.certificate_refused == address ||
       frame.recovery.shown_reason(address) == LoadFailureReason::untrusted_certificate)) {
    outcome = {FailedLoadOutcome::Action::host_page, LoadFailureReason::untrusted_certificate};
  }
  if (outcome.action == FailedLoadOutcome::Action::host_page) {
    perform(id, frame,
            frame.recovery.failed(address, frame.loads.method_of(address), outcome.reason,
                                  failure.engine_message, now));
    return EngineAnswer::handled;
  }
  // An empty answer, a response the engine won't show, a cancellation that nothing replaced or
  // an address the engine has no loader for: the page stays as it was.
  perform(id, frame, frame.recovery.ended(now));
  return answer();
}

// The engine forgets a certificate exception when its network process restarts: a load that then
// fails with the very certificate trusted for the web application's host trusts it again, once
// per address until a page commits.
EngineAnswer Core::certificate_refused(WindowId id, Frame& frame,
                                       const CertificateRefused& refusal) {
  const auto url = Url::parse_absolute(refusal.address);
  if (url && frame.certificate_retried != refusal.address &&
      server_trusted(url.value().host(), refusal.der)) {
    frame.certificate_retried = refusal.address;
    backend_.allow_development_certificate(url.value().host());
    frame.loads.host_load(false);
    backend_.load(id, refusal.address);
    return EngineAnswer::handled;
  }
  frame.certificate_refused = refusal.address;
  return EngineAnswer::engine;
}

// The page is loaded again, or, when it keeps ending, the host's crash page is shown.
void Core::content_process_ended(WindowId id, Frame& frame, Clock::time_point now) {
  load_ended(id, frame);
  frame.loads.content_process_ended();
  perform(id, frame, frame.recovery.content_process_ended(backend_.current_url(id), now));
}

void Core::perform(WindowId id, Frame& frame, const RecoveryActions& actions) {
  for (const RecoveryAction& action : actions) {
    if (const auto* page = std::get_if<recovery::ShowPage>(&action)) {
      frame.loads.host_load(true);
      backend_.show_host_page(id, page->html, page->stands_for);
    } else if (const auto* script = std::get_if<recovery::RunScript>(&action)) {
      backend_.run_script(id, script->script);
    } else if (const auto* load = std::get_if<recovery::Load>(&action)) {
      frame.loads.host_load(false);
      backend_.load(id, load->address);
    } else if (std::holds_alternative<recovery::Reload>(action)) {
      frame.loads.host_load(false);
      backend_.reload(id);
    } else if (const auto* retry = std::get_if<recovery::ScheduleRetry>(&action)) {
      backend_.schedule_timer(Timer::retry, id, retry->delay);
    }
  }
}

void Core::timer_fired(Timer timer, WindowId id, Clock::time_point now) {
  if (timer == Timer::memory_release) {
    if (const auto wait = memory_release_.check(now)) {
      backend_.schedule_timer(Timer::memory_release, 0, *wait);
    } else {
      backend_.release_freed_memory();
    }
    return;
  }
  const auto found = frames_.find(id);
  if (found == frames_.end() || !request_source(id)) {
    return;
  }
  Frame& frame = found->second;
  if (timer == Timer::progress) {
    if (frame.progress.shown(now)) {
      backend_.show_progress_line(id, true);
    }
    return;
  }
  perform(id, frame, frame.recovery.retry_due(now));
}

void Core::network_changed(bool available, Clock::time_point now) {
  const bool back = available && !network_available_;
  network_available_ = available;
  if (!back) {
    return;
  }
  for (auto& [id, frame] : frames_) {
    perform(id, frame, frame.recovery.network_back(now));
  }
}

bool Core::server_trusted(std::string_view host, std::span<const std::uint8_t> der) const {
  return !trusted_certificate_.empty() &&
         trust_development_certificate(settings_.build.base_page_address, host, der,
                                       trusted_certificate_);
}

std::string Core::committed_address(WindowId id) const {
  const auto found = frames_.find(id);
  return found == frames_.end() ? std::string() : found->second.loads.committed_address();
}

void Core::reload(WindowId id) {
  if (Frame* found = frame(id)) {
    found->loads.host_load(false);
    backend_.reload(id);
  }
}

void Core::notify(WindowId id, PageLoadEvent event) {
  const WindowStore::Entry* window = windows_.find(id);
  const PageLoadHook hook = builder_.page_load_hook();
  if (window == nullptr || hook == nullptr) {
    return;
  }
  const auto address = backend_.current_url(id);
  if (!address) {
    return;
  }
  auto url = Url::parse_absolute(*address);
  if (!url) {
    return;
  }
  // The notice goes to the web view found by label; one that is gone gets nothing.
  const std::string& label = window->webview_labels.front();
  const WindowStore::Entry* holder = windows_.find_by_webview(label);
  if (holder == nullptr) {
    return;
  }
  WebView webview(*this, holder->id, label);
  hook(webview, PageLoadNotice{std::move(url).value(), event});
}

void Core::window_destroyed(WindowId id) {
  if (windows_.find(id) == nullptr) {
    return;
  }
  windows_.remove(id);
  frames_.erase(id);
  if (!windows_.empty()) {
    return;
  }
  AppEvent event = ExitRequested{};
  emit(event);
  if (!std::get<ExitRequested>(event).keep_running) {
    backend_.exit_loop(0);
  }
}

void Core::quit() {
  backend_.exit_loop(0);
}

bool Core::reopen(bool has_visible_windows) {
  AppEvent event = Reopen{has_visible_windows};
  emit(event);
  return has_visible_windows;
}

void Core::exiting() {
  if (exited_) {
    return;
  }
  exited_ = true;
  AppEvent event = Exiting{};
  emit(event);
}

void Core::emit(AppEvent& event) {
  if (const EventHook hook = builder_.event_hook()) {
    App app(*this);
    hook(app, event);
  }
}

}  // namespace mt::shell
