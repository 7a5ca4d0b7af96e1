#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "common/result.h"
#include "settings/app_settings.h"

namespace mt::shell::gtk {

// The network session that every web view of the application shares: persistent data and cookies
// under the user's data folder, and the development certificate trusted for the application's
// host.
class WebSession {
 public:
  static Result<std::unique_ptr<WebSession>> create(const AppSettings& settings, bool ephemeral);
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  WebKitNetworkSession* get() const { return session_; }

  // The engine forgets a certificate exception when its network process restarts; a load that
  // then fails with the very certificate we trust, on the application's host, may trust it again.
  // Only a failed page load reports this, so a page's own requests to the host fail until its
  // next page load: acceptable for a certificate that development builds alone carry.
  bool retrust(GTlsCertificate* presented, const std::string& host);

 private:
  WebSession(WebKitNetworkSession* session, GTlsCertificate* trusted, std::string trusted_host)
      : session_(session), trusted_(trusted), trusted_host_(std::move(trusted_host)) {}

  WebKitNetworkSession* session_;
  GTlsCertificate* trusted_;
  std::string trusted_host_;
};

}  // namespace mt::shell::gtk
