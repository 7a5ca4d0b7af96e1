#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "host/navigation/load_failure.h"

namespace mt {

// What the host's page for a failed load says and offers.
struct FailurePage {
  std::string app_name;
  LoadFailureReason reason = LoadFailureReason::other;
  // The server that could not be reached, as the address names it.
  std::string host;
  // The address that failed, which "Try again" loads.
  std::string address;
  // The web application's start address: offered as the way back when `address` is another
  // site's; empty for the application's own pages.
  std::string start_address;
  // The engine's own words, shown small where the reason is not one of the named ones.
  std::string engine_message;
  // When the host will try again by itself, if it will.
  std::optional<std::chrono::seconds> retry_in;
};

// The page's HTML. Every text and address in it is escaped: nothing a server or a page chooses
// (a host name, an engine message) can add markup or script to it.
std::string failure_page(const FailurePage& page);

}  // namespace mt
