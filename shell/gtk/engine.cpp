#include "shell/gtk/engine.h"

#include <memory>

#include "host/engine_preferences.h"
#include "host/navigation/navigation_policy.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/web_data_paths.h"

namespace mt::shell::gtk {
namespace {

WebKitSettings* engine_settings(const EnginePreferences& preferences, const BuildGroup& build) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, preferences.media_streams);
  webkit_settings_set_enable_webrtc(settings, preferences.web_rtc);
  webkit_settings_set_enable_mock_capture_devices(settings, build.mock_capture_devices);
  webkit_settings_set_zoom_text_only(settings, preferences.zoom_text_only);
  webkit_settings_set_enable_developer_extras(settings, preferences.developer_tools);
  webkit_settings_set_enable_javascript(settings, preferences.scripts);
  webkit_settings_set_media_playback_requires_user_gesture(settings,
                                                           preferences.media_needs_user_action);
  webkit_settings_set_enable_fullscreen(settings, preferences.element_full_screen);
  webkit_settings_set_enable_tabs_to_links(settings, preferences.tab_focuses_links);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings,
                                                              preferences.back_forward_swipes);
  // This engine has neither a picture-in-picture setting nor magnification by pinching.
  if (preferences.user_agent) {
    webkit_settings_set_user_agent(settings, preferences.user_agent->c_str());
  }
  // The engine stays composited (its default): in the non-composited mode, which would save
  // ~110 MB more, a page's requestVideoFrameCallback never runs.
  return settings;
}

}  // namespace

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
  auto made = std::unique_ptr<WebSession>(new WebSession(session, trusted));
  made->allow(settings.build.base_page_address.host());
  return made;
}

WebSession::~WebSession() {
  g_object_unref(session_);
  if (trusted_ != nullptr) {
    g_object_unref(trusted_);
  }
}

void WebSession::allow(const std::string& host) {
  if (trusted_ != nullptr) {
    webkit_network_session_allow_tls_certificate_for_host(session_, trusted_, host.c_str());
  }
}

// Cairo, not GL: on software GL the host held 90-115 MB less (PSS ~100-110 against ~195-220 MB)
// at the same video, animation and camera frame rates. GTK 4.8 has no call, only its variable.
// The engine's Skia paints the page's tiles on the CPU instead of through GL: its web process,
// which inherits the variable, held ~35 MB less (214 against 248 MB) with the same frame figures,
// and painted first no later (GL: 1.07x the first paint over eight alternating rounds). The engine
// has no call for it either.
void choose_renderer(bool cpu_painting) {
  g_setenv("GSK_RENDERER", "cairo", TRUE);
  if (cpu_painting) {
    g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
  } else {
    g_unsetenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  }
}

Result<void> GtkBackend::open_session(bool ephemeral) {
  if (session_) {
    return {};
  }
  auto session = WebSession::create(core_->settings(), ephemeral);
  if (!session) {
    return session.error();
  }
  session_ = std::move(session).value();
  g_signal_connect(session_->get(), "download-started", G_CALLBACK(&GtkBackend::on_download),
                   nullptr);
  return {};
}

// The network session starts the engine's network process; the application's host is resolved
// there while the toolkit and the window are still being set up.
Result<void> GtkBackend::start_engine(const WindowDefinition& definition) {
  if (session_) {
    return {};
  }
  if (auto opened = open_session(definition.private_browsing); !opened) {
    return opened;
  }
  register_schemes();
  webkit_network_session_prefetch_dns(session_->get(),
                                      core_->settings().build.base_page_address.host().c_str());
  return {};
}

WebKitWebView* GtkBackend::make_web_view(const WindowDefinition& definition) {
  WebKitSettings* settings =
      engine_settings(engine_preferences(definition), core_->settings().build);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                            "network-session", session_->get(), "settings",
                                            settings, "user-content-manager", content, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view, "create", G_CALLBACK(&GtkBackend::on_create), nullptr);
  return view;
}

void GtkBackend::allow_development_certificate(const std::string& host) {
  if (session_) {
    session_->allow(host);
  }
}

void GtkBackend::on_download(WebKitNetworkSession* /*session*/, WebKitDownload* download,
                             gpointer /*data*/) {
  // Cancelled before it has a file: nothing is written, not even a partial file.
  if (!keep_download()) {
    g_signal_connect(download, "decide-destination",
                     G_CALLBACK(&GtkBackend::on_download_destination), nullptr);
  }
}

gboolean GtkBackend::on_download_destination(WebKitDownload* download, gchar* /*name*/,
                                             gpointer /*data*/) {
  webkit_download_cancel(download);
  return TRUE;
}

// No web view for a new window: a script's window.open gets null, and nothing opens.
GtkWidget* GtkBackend::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                                 gpointer /*data*/) {
  return nullptr;
}

}  // namespace mt::shell::gtk
