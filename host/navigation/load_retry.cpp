#include "host/navigation/load_retry.h"

#include <algorithm>

namespace mt {

void LoadRetry::failed(const std::string& address, bool may_retry, Clock::time_point now) {
  if (stopped_) {
    return;
  }
  failures_ = address == address_ ? failures_ + 1 : 1;
  address_ = address;
  may_retry_ = may_retry;
  under_way_ = false;
  const std::size_t step = std::min(failures_, kBackoff.size()) - 1;
  next_ = may_retry ? std::optional(now + kBackoff.at(step)) : std::nullopt;
}

void LoadRetry::succeeded() {
  address_.clear();
  may_retry_ = false;
  under_way_ = false;
  failures_ = 0;
  next_.reset();
}

void LoadRetry::stop() {
  succeeded();
  stopped_ = true;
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
  auto address = attempt(now);
  if (address) {
    failures_ = 0;
  }
  return address;
}

std::optional<std::string> LoadRetry::attempt(Clock::time_point now) {
  if (stopped_ || !failing() || !may_retry_ || under_way_) {
    return std::nullopt;
  }
  under_way_ = true;
  last_attempt_ = now;
  next_.reset();
  return address_;
}

}  // namespace mt
