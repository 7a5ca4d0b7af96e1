#include "host/navigation/load_retry.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace mt {

bool repeatable_method(std::string_view method) {
  // Methods are case-sensitive, but the engines spell these two in capitals whatever a form
  // says; a lower-case spelling is the same request.
  const std::string name = to_lower_ascii(method);
  return name == "get" || name == "head";
}

void LoadRetry::failed(const std::string& address, bool may_retry, Clock::time_point now) {
  failures_ = address == address_ ? failures_ : 0;
  address_ = address;
  may_retry_ = may_retry;
  under_way_ = false;
  next_.reset();
  if (may_retry) {
    schedule_next(now);
  }
}

bool LoadRetry::ended(Clock::time_point now) {
  if (!failing() || !may_retry_ || next_) {
    return false;
  }
  under_way_ = false;
  schedule_next(now);
  return true;
}

void LoadRetry::schedule_next(Clock::time_point now) {
  ++failures_;
  const std::size_t step = std::min(failures_, kBackoff.size()) - 1;
  next_ = now + kBackoff.at(step);
}

void LoadRetry::succeeded() {
  address_.clear();
  may_retry_ = false;
  under_way_ = false;
  failures_ = 0;
  next_.reset();
}

std::optional<std::string> LoadRetry::due(Clock::time_point now) {
  if (!next_ || now < *next_) {
    return std::nullopt;
  }
  return attempt(now);
}

std::optional<std::string> LoadRetry::network_back(Clock::time_point now) {
  if (last_attempt_ && now - *last_attempt_ < kSpacing) {
    return std::nullopt;
  }
  if (under_way_ && last_attempt_ && now - *last_attempt_ >= kStale) {
    under_way_ = false;
  }
  auto address = attempt(now);
  if (address) {
    failures_ = 0;
  }
  return address;
}

std::optional<std::string> LoadRetry::attempt(Clock::time_point now) {
  if (!failing() || !may_retry_ || under_way_) {
    return std::nullopt;
  }
  under_way_ = true;
  last_attempt_ = now;
  next_.reset();
  return address_;
}

}  // namespace mt
