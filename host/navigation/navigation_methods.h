#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace mt {

// The HTTP methods of the latest navigations the engine asked about, by address: for an engine
// that names a failed load's address but not its method.
class NavigationMethods {
 public:
  // Enough for the navigations of a page's frames that can be asked about between the main
  // frame's and the start of its load, where the engine does not say which frame's each is.
  static constexpr std::size_t kKept = 16;

  // The engine asks whether a navigation to `address` with `method` may go ahead.
  void asked(std::string_view address, std::string_view method);

  // The method of the latest navigation to `address`; empty when none of those kept went there.
  std::string_view method_of(std::string_view address) const;

 private:
  std::deque<std::pair<std::string, std::string>> recent_;
};

}  // namespace mt
