#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <optional>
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

  // Trusts the development certificate for `host` again: the engine forgets such an exception
  // when its network process restarts. Nothing without a development certificate.
  void allow(const std::string& host);

 private:
  WebSession(WebKitNetworkSession* session, GTlsCertificate* trusted)
      : session_(session), trusted_(trusted) {}

  WebKitNetworkSession* session_;
  GTlsCertificate* trusted_;
};

// Chooses how the toolkit and the engine paint, before the toolkit starts: as the machine allows
// and the person's own variables say, or as the bench build's trial asks for the painting.
void choose_renderer(std::optional<bool> trial_cpu_painting);

}  // namespace mt::shell::gtk
