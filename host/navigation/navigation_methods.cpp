#include "host/navigation/navigation_methods.h"

#include <algorithm>

namespace mt {

void NavigationMethods::asked(std::string_view address, std::string_view method) {
  if (recent_.size() == kKept) {
    recent_.pop_front();
  }
  recent_.emplace_back(address, method);
}

std::string_view NavigationMethods::method_of(std::string_view address) const {
  const auto latest = std::find_if(recent_.rbegin(), recent_.rend(),
                                   [address](const auto& entry) { return entry.first == address; });
  return latest == recent_.rend() ? std::string_view() : std::string_view(latest->second);
}

}  // namespace mt
