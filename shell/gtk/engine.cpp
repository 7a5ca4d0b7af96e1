#include "shell/gtk/engine.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <memory>
#include <string_view>
#include <vector>

#include "host/engine_preferences.h"
#include "host/linux/renderer_choice.h"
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

namespace {

// The render nodes, and what drives each. A node is usable when this process may open it for
// drawing, as the toolkit's GL and the engine's processes would.
std::vector<host::RenderNode> render_nodes() {
  std::vector<host::RenderNode> nodes;
  GDir* dri = g_dir_open("/dev/dri", 0, nullptr);
  if (dri == nullptr) {
    return nodes;
  }
  while (const char* name = g_dir_read_name(dri)) {
    if (!g_str_has_prefix(name, "renderD")) {
      continue;
    }
    host::RenderNode node;
    const std::string path = std::string("/dev/dri/") + name;
    node.usable = g_access(path.c_str(), R_OK | W_OK) == 0;
    const std::string link = std::string("/sys/class/drm/") + name + "/device/driver";
    if (gchar* target = g_file_read_link(link.c_str(), nullptr)) {
      gchar* driver = g_path_get_basename(target);
      node.driver = driver;
      g_free(driver);
      g_free(target);
    }
    nodes.push_back(std::move(node));
  }
  g_dir_close(dri);
  return nodes;
}

}  // namespace

void choose_renderer(std::optional<bool> trial_cpu_painting) {
  host::GraphicsMachine machine;
  machine.render_nodes = render_nodes();
  for (const std::string_view name : host::renderer_variables) {
    if (const char* value = g_getenv(std::string(name).c_str())) {
      machine.environment.emplace(name, value);
    }
  }
  machine.trial_cpu_painting = trial_cpu_painting;
  for (const host::EnvironmentSetting& setting : host::renderer_settings(machine)) {
    g_setenv(setting.name.c_str(), setting.value.c_str(), FALSE);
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
  if (!kKeepDownloads) {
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
  static_assert(!kWebViewForNewWindow, "this backend makes no web view for a new window");
  return nullptr;
}

}  // namespace mt::shell::gtk
