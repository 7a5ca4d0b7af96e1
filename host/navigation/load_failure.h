#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mt {

// Why a page of the main frame could not be loaded, in the terms the host's page uses.
enum class LoadFailureReason {
  offline,                // this computer has no network
  host_not_found,         // the server's name could not be resolved
  no_answer,              // the server refused, timed out or dropped the connection
  untrusted_certificate,  // the connection could not be made secure
  other,                  // any other network failure
};

// The engine whose backend reported a failure. Each reads its errors in its own table: a domain
// one engine reports is no evidence of which engine reported it.
enum class LoadEngine : std::uint8_t { gtk, cocoa };

// An engine's error as it reports it: its domain's name and its code.
struct EngineError {
  std::string_view domain;
  long code = 0;
};

// The reason for a load failure reported by the Linux engine (GLib's, the engine's and its TLS
// library's error domains). Nothing when the failure is not the network's (a cancelled load, a
// policy decision, an address no program loads): the engine's own handling then stays.
// `network_available` is what the system says of the network now: a name that cannot be
// resolved on a machine without a network means the network, not the name.
std::optional<LoadFailureReason> failure_from_glib(EngineError error, bool network_available);

// The same for macOS's engine (NSURLErrorDomain, its CFNetwork twin, the system's POSIX errors
// and WebKit's two domains).
std::optional<LoadFailureReason> failure_from_nsurl(EngineError error, bool network_available);

// What becomes of the window when a load of its main frame fails before anything of it shows:
// the host's page, where the network gave a reason; the page as it was, where the address is one
// the engine has no loader for (mailto:, an unknown scheme), which stays with the engine and goes
// to no other program, while the engine's own error page would replace the page; otherwise the
// engine's own handling; nothing at all where the failure is the content process's end, which
// the engine reports as an event of its own that brings the recovery.
struct FailedLoadOutcome {
  enum class Action { host_page, keep_page, engine, content_process };
  Action action = Action::engine;
  // What the host's page says, for `host_page`.
  LoadFailureReason reason = LoadFailureReason::other;
};
FailedLoadOutcome failure_outcome_glib(EngineError error, bool network_available);
FailedLoadOutcome failure_outcome_nsurl(EngineError error, bool network_available);
// The outcome in the table of the engine that reported the error.
FailedLoadOutcome failure_outcome(LoadEngine engine, EngineError error, bool network_available);

// Whether the engine itself cancelled the load, as it does when another load replaces it.
bool cancelled_by_engine(LoadEngine engine, EngineError error);
// Whether the network layer cancelled the load under the engine, as it may after refusing a
// server's certificate: the failure then says nothing of its own about why.
bool cancelled_by_network_layer(LoadEngine engine, EngineError error);

}  // namespace mt
