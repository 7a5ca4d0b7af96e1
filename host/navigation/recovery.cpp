#include "host/navigation/recovery.h"

#include <algorithm>
#include <utility>

#include "common/origin.h"
#include "host/pages/crash_page.h"

namespace mt {
namespace {

bool is_web(const Url& url) {
  return url.scheme() == "https" || url.scheme() == "http";
}

}  // namespace

Recovery::Recovery(std::string app_name, Url start_page)
    : app_name_(std::move(app_name)), start_page_(std::move(start_page)) {}

RecoveryActions Recovery::failed(std::string_view address, std::string_view method,
                                 LoadFailureReason reason, std::string_view engine_message,
                                 Clock::time_point now) {
  const auto url = Url::parse_absolute(address);
  if (!url || !is_web(url.value())) {
    return {};
  }
  // Only the web application's own server is tried again unasked: other sites are not the
  // host's to keep calling. And only a request that loading the address repeats: a form's post
  // sent again as a plain load would ask the server for something else.
  const bool own = same_origin(Origin::of(url.value()), Origin::of(start_page_));
  const bool repeatable = repeatable_method(method);
  retry_.failed(url.value().text(), own && repeatable, now);
  // The engine's words show only where the reason is none of the named ones: two failures for
  // the same named reason say the same, whatever the engine called them.
  const std::string_view words = reason == LoadFailureReason::other ? engine_message : "";
  return show_failure(
      FailurePage{app_name_, reason, url.value().host(), url.value().text(), repeatable,
                  own && repeatable ? std::string() : start_page_.text(), std::string(words),
                  std::nullopt},
      now);
}

RecoveryActions Recovery::ended(Clock::time_point now) {
  if (!retry_.ended(now)) {
    return {};
  }
  if (failure_) {
    return show_failure(*failure_, now);
  }
  return {schedule(now)};
}

RecoveryActions Recovery::page_arrived() {
  // A page that arrives after the crash page came from its Reload button; one that arrives after
  // a failed load ends the failure.
  failure_.reset();
  if (on_crash_page_) {
    on_crash_page_ = false;
    crashes_.start_over();
  }
  if (!retry_.failing()) {
    return {};
  }
  retry_.succeeded();
  return {recovery::ScheduleRetry{}};
}

RecoveryActions Recovery::content_process_ended(const std::optional<std::string>& current,
                                                Clock::time_point now) {
  const CrashRecovery::Action action = crashes_.terminated(now);
  if (action == CrashRecovery::Action::reload) {
    if (!failure_) {
      return {recovery::Reload{}};
    }
    // The failure page went with the process, and so did any attempt under way: the page is
    // drawn again, and the next attempt keeps to the schedule.
    retry_.ended(now);
    FailurePage page = *std::move(failure_);
    failure_.reset();
    return show_failure(std::move(page), now);
  }
  // Reload goes back to the page that ended, if it is a web page whose load may be repeated;
  // otherwise to the start page.
  std::string address = start_page_.text();
  if (failure_) {
    if (failure_->repeatable) {
      address = failure_->address;
    }
  } else if (current) {
    const auto page = Url::parse_absolute(*current);
    if (page && is_web(page.value())) {
      address = page.value().text();
    }
  }
  failure_.reset();
  on_crash_page_ = true;
  RecoveryActions actions;
  if (retry_.failing()) {
    retry_.succeeded();
    actions.emplace_back(recovery::ScheduleRetry{});
  }
  actions.emplace_back(recovery::ShowPage{crash_page(address), address});
  return actions;
}

RecoveryActions Recovery::retry_due(Clock::time_point now) {
  RecoveryActions actions;
  if (const auto address = retry_.due(now)) {
    actions.emplace_back(recovery::Load{*address});
  }
  actions.push_back(schedule(now));
  return actions;
}

RecoveryActions Recovery::network_back(Clock::time_point now) {
  const auto address = retry_.network_back(now);
  if (!address) {
    return {};
  }
  return {recovery::Load{*address}, schedule(now)};
}

std::optional<LoadFailureReason> Recovery::shown_reason(std::string_view address) const {
  if (!failure_ || failure_->address != address) {
    return std::nullopt;
  }
  return failure_->reason;
}

// Shows `page` with the countdown to the next attempt, if one is due, and schedules it. The page
// on screen, when it says the same, only has its countdown restarted: no frame without text shows
// between two attempts.
RecoveryActions Recovery::show_failure(FailurePage page, Clock::time_point now) {
  page.retry_in.reset();
  if (const auto next = retry_.next_attempt()) {
    page.retry_in = std::chrono::ceil<std::chrono::seconds>(*next - now);
  }
  RecoveryActions actions;
  if (failure_ && differs_only_in_countdown(*failure_, page)) {
    actions.emplace_back(recovery::RunScript{failure_countdown_script(*page.retry_in)});
  } else {
    actions.emplace_back(recovery::ShowPage{failure_page(page), page.address});
  }
  failure_ = std::move(page);
  actions.push_back(schedule(now));
  return actions;
}

RecoveryAction Recovery::schedule(Clock::time_point now) const {
  const auto next = retry_.next_attempt();
  if (!next) {
    return recovery::ScheduleRetry{};
  }
  return recovery::ScheduleRetry{
      std::chrono::ceil<std::chrono::milliseconds>(std::max(*next - now, Clock::duration::zero()))};
}

}  // namespace mt
