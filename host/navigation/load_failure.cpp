#include "host/navigation/load_failure.h"

namespace mt {
namespace {

using Reason = LoadFailureReason;

Reason unless_offline(Reason reason, bool network_available) {
  return network_available ? reason : Reason::offline;
}

// GIOErrorEnum, GResolverError and WebKitNetworkError numbers, as GLib and the engine fix them.
namespace gio {
constexpr long kCancelled = 19;
constexpr long kTimedOut = 24;
constexpr long kHostUnreachable = 37;
constexpr long kNetworkUnreachable = 38;
constexpr long kConnectionRefused = 39;
constexpr long kConnectionClosed = 44;
constexpr long kNotConnected = 45;
}  // namespace gio
namespace resolver {
constexpr long kNotFound = 0;
constexpr long kTemporaryFailure = 1;
}  // namespace resolver
namespace policy {
constexpr long kCannotShowUri = 101;
}  // namespace policy
namespace webkitgtk {
constexpr long kUnknownProtocol = 301;
constexpr long kCancelled = 302;
constexpr long kFileDoesNotExist = 303;
}  // namespace webkitgtk

// NSURLError numbers, as Foundation fixes them.
namespace nsurl {
constexpr long kCancelled = -999;
constexpr long kTimedOut = -1001;
constexpr long kUnsupportedUrl = -1002;
constexpr long kCannotFindHost = -1003;
constexpr long kCannotConnectToHost = -1004;
constexpr long kNetworkConnectionLost = -1005;
constexpr long kDnsLookupFailed = -1006;
constexpr long kNotConnectedToInternet = -1009;
constexpr long kInternationalRoamingOff = -1018;
constexpr long kCallIsActive = -1019;
constexpr long kDataNotAllowed = -1020;
constexpr long kSecureConnectionFailed = -1200;
constexpr long kClientCertificateRequired = -1206;
constexpr long kAppTransportSecurityRequiresSecureConnection = -1022;
}  // namespace nsurl
namespace webkit {
constexpr long kCannotShowUrl = 101;
}  // namespace webkit
// WKErrorCode.
namespace wk {
constexpr long kWebContentProcessTerminated = 2;
}  // namespace wk
// Darwin's errno numbers, which the network layer may report as they are.
namespace posix {
constexpr long kNetworkDown = 50;
constexpr long kNetworkUnreachable = 51;
constexpr long kConnectionAborted = 53;
constexpr long kConnectionReset = 54;
constexpr long kNotConnected = 57;
constexpr long kTimedOut = 60;
constexpr long kConnectionRefused = 61;
constexpr long kHostDown = 64;
constexpr long kHostUnreachable = 65;
}  // namespace posix

FailedLoadOutcome outcome(std::optional<LoadFailureReason> reason, bool unloadable_address) {
  using Action = FailedLoadOutcome::Action;
  if (reason) {
    return {Action::host_page, *reason};
  }
  return {unloadable_address ? Action::keep_page : Action::engine};
}

}  // namespace

std::optional<LoadFailureReason> failure_from_glib(EngineError error, bool network_available) {
  if (error.domain == "g-io-error-quark") {
    switch (error.code) {
      // The engine's own cancellations come in its own domain. GIO's arrives when the network
      // layer drops a connection under a load, as after a refused certificate, and the engine
      // would show it as a failure of its own: a bare page with the message alone.
      case gio::kCancelled:
        return Reason::other;
      case gio::kConnectionRefused:
      case gio::kTimedOut:
      case gio::kConnectionClosed:
      case gio::kNotConnected:
        return Reason::no_answer;
      case gio::kHostUnreachable:
      case gio::kNetworkUnreachable:
        return unless_offline(Reason::no_answer, network_available);
      default:
        return Reason::other;
    }
  }
  if (error.domain == "g-resolver-error-quark") {
    return error.code == resolver::kNotFound || error.code == resolver::kTemporaryFailure
               ? unless_offline(Reason::host_not_found, network_available)
               : Reason::other;
  }
  if (error.domain == "g-tls-error-quark") {
    return Reason::untrusted_certificate;
  }
  if (error.domain == "WebKitNetworkError") {
    switch (error.code) {
      case webkitgtk::kCancelled:
      case webkitgtk::kUnknownProtocol:
      case webkitgtk::kFileDoesNotExist:
        return std::nullopt;
      default:
        return unless_offline(Reason::other, network_available);
    }
  }
  // Policy, download, media and plug-in errors are the engine's own business.
  if (error.domain.starts_with("WebKit")) {
    return std::nullopt;
  }
  return Reason::other;
}

Reason failure_from_posix(long code, bool network_available) {
  switch (code) {
    case posix::kNetworkDown:
      return Reason::offline;
    case posix::kNetworkUnreachable:
    case posix::kHostDown:
    case posix::kHostUnreachable:
      return unless_offline(Reason::no_answer, network_available);
    case posix::kConnectionAborted:
    case posix::kConnectionReset:
    case posix::kNotConnected:
    case posix::kTimedOut:
    case posix::kConnectionRefused:
      return Reason::no_answer;
    default:
      return Reason::other;
  }
}

std::optional<LoadFailureReason> failure_from_nsurl(EngineError error, bool network_available) {
  // Policy, download and plug-in errors, and WebKit's own (an invalidated view, a navigation
  // outside the app-bound domains, the content process's end), are the engine's own business.
  if (error.domain == "WebKitErrorDomain" || error.domain == "WKErrorDomain") {
    return std::nullopt;
  }
  if (error.domain == "NSPOSIXErrorDomain") {
    return failure_from_posix(error.code, network_available);
  }
  if (error.domain != "NSURLErrorDomain" && error.domain != "kCFErrorDomainCFNetwork") {
    return Reason::other;
  }
  switch (error.code) {
    case nsurl::kCancelled:
    case nsurl::kUnsupportedUrl:
      return std::nullopt;
    case nsurl::kNotConnectedToInternet:
    case nsurl::kInternationalRoamingOff:
    case nsurl::kCallIsActive:
    case nsurl::kDataNotAllowed:
      return Reason::offline;
    case nsurl::kCannotFindHost:
    case nsurl::kDnsLookupFailed:
      return unless_offline(Reason::host_not_found, network_available);
    case nsurl::kCannotConnectToHost:
    case nsurl::kTimedOut:
    case nsurl::kNetworkConnectionLost:
      return unless_offline(Reason::no_answer, network_available);
    case nsurl::kAppTransportSecurityRequiresSecureConnection:
      return Reason::untrusted_certificate;
    default:
      break;
  }
  if (error.code <= nsurl::kSecureConnectionFailed &&
      error.code >= nsurl::kClientCertificateRequired) {
    return Reason::untrusted_certificate;
  }
  return Reason::other;
}

FailedLoadOutcome failure_outcome_glib(EngineError error, bool network_available) {
  const bool unloadable =
      (error.domain == "WebKitPolicyError" && error.code == policy::kCannotShowUri) ||
      (error.domain == "WebKitNetworkError" && error.code == webkitgtk::kUnknownProtocol);
  return outcome(failure_from_glib(error, network_available), unloadable);
}

FailedLoadOutcome failure_outcome_nsurl(EngineError error, bool network_available) {
  if (error.domain == "WKErrorDomain" && error.code == wk::kWebContentProcessTerminated) {
    return {FailedLoadOutcome::Action::content_process};
  }
  const bool unloadable =
      (error.domain == "WebKitErrorDomain" && error.code == webkit::kCannotShowUrl) ||
      (error.domain == "NSURLErrorDomain" && error.code == nsurl::kUnsupportedUrl);
  return outcome(failure_from_nsurl(error, network_available), unloadable);
}

FailedLoadOutcome failure_outcome(LoadEngine engine, EngineError error, bool network_available) {
  return engine == LoadEngine::cocoa ? failure_outcome_nsurl(error, network_available)
                                     : failure_outcome_glib(error, network_available);
}

bool cancelled_by_engine(LoadEngine engine, EngineError error) {
  return engine == LoadEngine::cocoa
             ? error.domain == "NSURLErrorDomain" && error.code == nsurl::kCancelled
             : error.domain == "WebKitNetworkError" && error.code == webkitgtk::kCancelled;
}

bool cancelled_by_network_layer(LoadEngine engine, EngineError error) {
  return engine == LoadEngine::gtk && error.domain == "g-io-error-quark" &&
         error.code == gio::kCancelled;
}

}  // namespace mt
