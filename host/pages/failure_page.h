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
  // Whether loading `address` again repeats what failed. A form's post is not repeatable: the
  // page offers no "Try again", which would send something else, and the way back instead.
  bool repeatable = true;
  // The web application's start address: offered as the way back when `address` is another
  // site's or what failed cannot be repeated; empty otherwise.
  std::string start_address;
  // The engine's own words, shown small where the reason is not one of the named ones.
  std::string engine_message;
  // When the host will try again by itself, if it will.
  std::optional<std::chrono::seconds> retry_in;

  friend bool operator==(const FailurePage&, const FailurePage&) = default;
};

// Whether the page `shown` can become `next` by its countdown alone: both count down, and they
// say the same otherwise.
bool differs_only_in_countdown(const FailurePage& shown, const FailurePage& next);

// The page's HTML. Every text and address in it is escaped: nothing a server or a page chooses
// (a host name, an engine message) can add markup or script to it.
std::string failure_page(const FailurePage& page);

// A script that restarts the countdown of the page on screen from `seconds`, where that page is
// the host's failure page; it does nothing in any other document.
std::string failure_countdown_script(std::chrono::seconds seconds);

}  // namespace mt
