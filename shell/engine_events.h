#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "host/navigation/load_failure.h"

namespace mt::shell {

// What an engine reports of a window's main frame, one event for each of its callbacks (a
// navigation it asks about may be a frame's where it does not say whose: NavigationFrame). A
// backend maps its engine's callbacks to these one-to-one and decides nothing; the core reads them
// in order and decides what follows (Core::engine_event).

// Whose a navigation is: the main frame's, or not said. An engine that asks about its frames'
// navigations as it does about the main frame's, without saying which frame's each is, reports
// every one as `unknown`; one that can tell reports the main frame's alone.
enum class NavigationFrame : std::uint8_t { main, unknown };

// The engine asks whether a navigation to `address` with the HTTP `method` may go ahead: kept
// for a later failure, which names its address but not its method. One of `unknown` frame counts
// as the main frame's only once that frame's load goes to its address (PageLoads::asked).
struct NavigationAsked {
  std::string address;
  std::string method;
  NavigationFrame frame = NavigationFrame::main;
};

// A load of the main frame began; `address` is the one it is for, as the engine reports it then.
struct LoadBegan {
  std::string address;
};

// The main frame committed a document: from now on it is the page on screen. `address` is the
// page's own address as the engine reports it. `host_document` is the engine's evidence that the
// document is the one the host's last `show_host_page` asked for (its navigation, or a document
// at about:blank); the core knows whether it asked for one.
struct LoadCommitted {
  std::string address;
  bool host_document = false;
};

// The main frame's load finished.
struct LoadFinished {};

// The main frame's load failed. `engine` is the backend's own: the error is read in that
// engine's table alone. `after_commit` when its page had already been committed. `address` is the
// failed load's as the engine names it, empty when it does not.
struct LoadFailed {
  LoadEngine engine;
  std::string domain;
  long code = 0;
  std::string address;
  std::string engine_message;
  bool after_commit = false;
};

// The engine reports the end of a navigation that a newer one had already replaced: an engine
// that names its navigations says so instead of `LoadFailed`.
struct LoadSuperseded {};

// The server for `address` presented a certificate the engine refuses; `der` is its leaf
// certificate.
struct CertificateRefused {
  std::string address;
  std::vector<std::uint8_t> der;
};

// The web view's content process ended.
struct ContentProcessEnded {};

using EngineEvent =
    std::variant<NavigationAsked, LoadBegan, LoadCommitted, LoadFinished, LoadFailed,
                 LoadSuperseded, CertificateRefused, ContentProcessEnded>;

// What the engine is told after an event, where it asks: `handled` when the host took care of it
// (a failure: no error page of the engine's; a refused certificate: trusted and loaded again),
// `engine` when the engine's own handling goes on.
enum class EngineAnswer { handled, engine };

// The timers the core asks a backend for, each at most once per window at a time.
enum class Timer : std::uint8_t {
  retry,           // the next attempt at a failed address
  progress,        // the progress line falls due
  memory_release,  // the application's memory check (window 0)
};

}  // namespace mt::shell
