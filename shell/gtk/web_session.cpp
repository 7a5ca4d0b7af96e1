#include "shell/gtk/web_session.h"

#include <memory>

#include "shell/web_data_paths.h"

namespace mt::shell::gtk {

Result<std::unique_ptr<WebSession>> WebSession::create(const AppSettings& settings,
                                                       bool ephemeral) {
  GTlsCertificate* trusted = nullptr;
  if (const auto& pem = settings.build.trusted_certificate_pem) {
    GError* error = nullptr;
    trusted = g_tls_certificate_new_from_pem(pem->c_str(), -1, &error);
    if (trusted == nullptr) {
      Error failure{std::string("the trusted certificate cannot be read: ") + error->message};
      g_error_free(error);
      return failure;
    }
  }

  WebKitNetworkSession* session = nullptr;
  if (ephemeral) {
    session = webkit_network_session_new_ephemeral();
  } else {
    const WebDataPaths paths = web_data_paths(g_get_user_data_dir(), settings.identity.identifier);
    session = webkit_network_session_new(paths.data.c_str(), paths.cache.c_str());
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                                 paths.cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }

  const std::string& host = settings.build.base_page_address.host();
  if (trusted != nullptr) {
    webkit_network_session_allow_tls_certificate_for_host(session, trusted, host.c_str());
  }
  return std::unique_ptr<WebSession>(new WebSession(session, trusted, host));
}

WebSession::~WebSession() {
  g_object_unref(session_);
  if (trusted_ != nullptr) {
    g_object_unref(trusted_);
  }
}

bool WebSession::retrust(GTlsCertificate* presented, const std::string& host) {
  if (trusted_ == nullptr || host != trusted_host_ ||
      !g_tls_certificate_is_same(presented, trusted_)) {
    return false;
  }
  webkit_network_session_allow_tls_certificate_for_host(session_, trusted_, host.c_str());
  return true;
}

}  // namespace mt::shell::gtk
