#include "shell/core.h"

#include <iostream>
#include <string>
#include <vector>

#include "host/bridge/bridge_answers.h"
#include "host/pages/crash_page.h"

namespace mt::shell {

Core::Core(Builder builder, AppSettings settings, Backend& backend, BridgeKey bridge_key)
    : builder_(builder),
      settings_(std::move(settings)),
      backend_(backend),
      bridge_(bridge_key, settings_.build.base_page_address, settings_.access.grants, std::cerr) {}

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

void Core::page_load(WindowId id, PageLoadEvent event, bool host_page) {
  const WindowStore::Entry* window = windows_.find(id);
  if (window == nullptr) {
    return;
  }
  if (event == PageLoadEvent::finished) {
    backend_.schedule_memory_release(memory_release_.load_finished(MemoryRelease::Clock::now()));
  }
  const auto address = backend_.current_url(id);
  if (!address) {
    return;
  }
  auto url = Url::parse_absolute(*address);
  if (!url) {
    return;
  }
  // A page that starts loading after the crash page came from its Reload button; one that starts
  // after a failed load ends the failure. The host's own pages end neither.
  if (const auto recovery = recovery_.find(id);
      recovery != recovery_.end() && event == PageLoadEvent::started && !host_page) {
    recovery->second.failure.reset();
    if (recovery->second.on_crash_page) {
      recovery->second.on_crash_page = false;
      recovery->second.crashes.start_over();
    }
    if (recovery->second.retry.failing()) {
      recovery->second.retry.succeeded();
      backend_.schedule_retry(id, std::nullopt);
    }
  }
  const PageLoadHook hook = builder_.page_load_hook();
  if (hook == nullptr) {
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

void Core::memory_release_due(MemoryRelease::Clock::time_point now) {
  if (const auto wait = memory_release_.check(now)) {
    backend_.schedule_memory_release(*wait);
  } else {
    backend_.release_freed_memory();
  }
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

void Core::web_process_terminated(WindowId id, CrashRecovery::Clock::time_point now) {
  if (!request_source(id)) {
    return;
  }
  // Whatever was loading went with the process.
  main_load_ended(id);
  Recovery& recovery = recovery_[id];
  const CrashRecovery::Action action = recovery.crashes.terminated(now);
  if (recovery.failure && action == CrashRecovery::Action::reload) {
    // The failure page went with the process, and so did any attempt under way: the page is
    // drawn again, and the next attempt keeps to the schedule.
    recovery.retry.ended(now);
    FailurePage page = *std::move(recovery.failure);
    recovery.failure.reset();
    show_failure(id, recovery, std::move(page), now);
    return;
  }
  if (action == CrashRecovery::Action::reload) {
    backend_.reload(id);
    return;
  }
  // Reload goes back to the page that ended, if it is a web page whose load may be repeated;
  // otherwise to the start page.
  std::string address = settings_.build.base_page_address.text();
  if (recovery.failure) {
    if (recovery.failure->repeatable) {
      address = recovery.failure->address;
    }
  } else if (const auto current = backend_.current_url(id)) {
    const auto page = Url::parse_absolute(*current);
    if (page && (page.value().scheme() == "https" || page.value().scheme() == "http")) {
      address = page.value().text();
    }
  }
  recovery.failure.reset();
  if (recovery.retry.failing()) {
    recovery.retry.succeeded();
    backend_.schedule_retry(id, std::nullopt);
  }
  recovery.on_crash_page = true;
  backend_.show_host_page(id, crash_page(address), address);
}

void Core::load_failed(WindowId id, const FailedLoad& failure, LoadRetry::Clock::time_point now) {
  const auto url = Url::parse_absolute(failure.address);
  if (!request_source(id) || !url ||
      (url.value().scheme() != "https" && url.value().scheme() != "http")) {
    return;
  }
  const Url& start = settings_.build.base_page_address;
  // Only the web application's own server is tried again unasked: other sites are not the
  // host's to keep calling. And only a request that loading the address repeats: a form's post
  // sent again as a plain load would ask the server for something else.
  const bool own = same_origin(Origin::of(url.value()), Origin::of(start));
  const bool repeatable = repeatable_method(failure.method);
  Recovery& recovery = recovery_[id];
  recovery.retry.failed(url.value().text(), own && repeatable, now);
  show_failure(
      id, recovery,
      FailurePage{settings_.package.name, failure.reason, url.value().host(), url.value().text(),
                  repeatable, own && repeatable ? std::string() : start.text(),
                  std::string(failure.engine_message), std::nullopt},
      now);
}

void Core::load_stopped(WindowId id, LoadRetry::Clock::time_point now) {
  const auto recovery = recovery_.find(id);
  if (recovery == recovery_.end() || !request_source(id) || !recovery->second.retry.ended(now)) {
    return;
  }
  if (recovery->second.failure) {
    show_failure(id, recovery->second, *recovery->second.failure, now);
  } else {
    schedule_retry(id, recovery->second.retry, now);
  }
}

void Core::show_failure(WindowId id, Recovery& recovery, FailurePage page,
                        LoadRetry::Clock::time_point now) {
  page.retry_in.reset();
  if (const auto next = recovery.retry.next_attempt()) {
    page.retry_in = std::chrono::ceil<std::chrono::seconds>(*next - now);
  }
  if (recovery.failure && differs_only_in_countdown(*recovery.failure, page)) {
    backend_.run_script(id, failure_countdown_script(*page.retry_in));
  } else {
    backend_.show_host_page(id, failure_page(page), page.address);
  }
  recovery.failure = std::move(page);
  schedule_retry(id, recovery.retry, now);
}

void Core::main_load_started(WindowId id, LoadProgress::Clock::time_point now) {
  if (windows_.find(id) == nullptr) {
    return;
  }
  progress_[id].started(now);
  backend_.show_progress_line(id, false);
  backend_.schedule_progress(id, LoadProgress::kDelay);
}

void Core::main_load_ended(WindowId id) {
  const auto progress = progress_.find(id);
  if (progress == progress_.end()) {
    return;
  }
  progress->second.ended();
  backend_.schedule_progress(id, std::nullopt);
  backend_.show_progress_line(id, false);
}

void Core::progress_due(WindowId id, LoadProgress::Clock::time_point now) {
  const auto progress = progress_.find(id);
  if (progress != progress_.end() && progress->second.shown(now)) {
    backend_.show_progress_line(id, true);
  }
}

void Core::retry_due(WindowId id, LoadRetry::Clock::time_point now) {
  const auto recovery = recovery_.find(id);
  if (recovery == recovery_.end() || !request_source(id)) {
    return;
  }
  if (const auto address = recovery->second.retry.due(now)) {
    backend_.load(id, *address);
  }
  schedule_retry(id, recovery->second.retry, now);
}

void Core::network_back(LoadRetry::Clock::time_point now) {
  for (auto& [id, recovery] : recovery_) {
    if (const auto address = recovery.retry.network_back(now)) {
      backend_.load(id, *address);
      schedule_retry(id, recovery.retry, now);
    }
  }
}

void Core::schedule_retry(WindowId id, const LoadRetry& retry, LoadRetry::Clock::time_point now) {
  const auto next = retry.next_attempt();
  backend_.schedule_retry(id, next ? std::optional(std::chrono::ceil<std::chrono::milliseconds>(
                                         std::max(*next - now, LoadRetry::Clock::duration::zero())))
                                   : std::nullopt);
}

void Core::window_destroyed(WindowId id) {
  if (windows_.find(id) == nullptr) {
    return;
  }
  windows_.remove(id);
  recovery_.erase(id);
  progress_.erase(id);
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
