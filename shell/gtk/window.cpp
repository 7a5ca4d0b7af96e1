#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "settings/host_look.h"
#include "shell/core.h"
#include "shell/gtk/backend.h"
#include "shell/gtk/drops.h"
#include "shell/startup_timeline.h"

namespace mt::shell::gtk {
namespace {

// Nothing draws a window's icon larger (title bars, task bars, window switchers); the toolkit's
// own theme lookup gives a window these sizes too.
constexpr long kLargestWindowIcon = 128;

// The built-in theme's images of the icon `name`, smallest first, up to the largest size a
// window's icon is drawn at.
GList* built_in_window_icons(const std::string& name) {
  std::vector<std::pair<long, std::string>> folders;  // a size and its folder, "48x48/"
  char** listed =
      g_resources_enumerate_children(kIconThemeResource, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  for (char** folder = listed; listed != nullptr && *folder != nullptr; ++folder) {
    const long size = std::strtol(*folder, nullptr, 10);
    if (size > 0 && size <= kLargestWindowIcon) {
      folders.emplace_back(size, *folder);
    }
  }
  g_strfreev(listed);
  std::sort(folders.begin(), folders.end());
  GList* icons = nullptr;
  for (const auto& [size, folder] : folders) {
    std::string path(kIconThemeResource);
    path.append("/").append(folder).append("apps/").append(name).append(".png");
    GBytes* png = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    GdkTexture* texture = png == nullptr ? nullptr : gdk_texture_new_from_bytes(png, nullptr);
    if (png != nullptr) {
      g_bytes_unref(png);
    }
    if (texture != nullptr) {
      icons = g_list_append(icons, texture);
    }
  }
  return icons;
}

GdkRGBA to_rgba(const Colour& colour) {
  const UnitColour unit = unit_colour(colour);
  return {static_cast<float>(unit.red), static_cast<float>(unit.green),
          static_cast<float>(unit.blue), static_cast<float>(unit.alpha)};
}

// Paints the window itself, not only the web view, so that no toolkit colour shows before the
// page does. Returns the style provider, which stays installed while the window lives.
GtkCssProvider* paint_window_background(GtkWindow* window, WindowId id, const Colour& colour) {
  const std::string css_class = "mt-window-" + std::to_string(id);
  const std::string css = window_style_sheet(colour, css_class, kProgressLineHeight);
  GtkCssProvider* provider = gtk_css_provider_new();
#if GTK_CHECK_VERSION(4, 12, 0)
  gtk_css_provider_load_from_string(provider, css.c_str());
#else
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
#endif
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_add_css_class(GTK_WIDGET(window), css_class.c_str());
  return provider;
}

}  // namespace

// The slot's reference is its own even before the web view has a parent, which it never gets on
// a launch that ends before its window shows.
GtkBackend::Slot::Slot(GtkBackend* backend, WindowId id, GtkWindow* window, WebKitWebView* view)
    : backend(backend), id(id), window(window), view(WEBKIT_WEB_VIEW(g_object_ref_sink(view))) {}

GtkBackend::Slot::~Slot() {
  g_signal_handlers_disconnect_by_data(window, this);
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
  release_drops(view);
  if (background != nullptr) {
    gtk_style_context_remove_provider_for_display(gtk_widget_get_display(GTK_WIDGET(window)),
                                                  GTK_STYLE_PROVIDER(background));
    g_object_unref(background);
  }
  g_object_unref(view);
}

// The web view and its load come first: the engine starts its web process for the load, which
// takes it far longer than everything the window needs besides.
Result<void> GtkBackend::create_window(WindowId id, const WindowDefinition& definition,
                                       const Url& page) {
  if (auto started = start_engine(definition); !started) {
    return started;
  }
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app_));
  mark_startup(StartupMark::window_created);
  WebKitWebView* view = make_web_view(definition);
  Slot& slot = *slots_.emplace_back(std::make_unique<Slot>(this, id, window, view));
  add_command_bridge(slot);
  if (definition.background_colour) {
    const GdkRGBA rgba = to_rgba(*definition.background_colour);
    webkit_web_view_set_background_color(view, &rgba);
  }
  watch_loads(slot);
  watch_media(slot);
  watch_dialogs(slot);
  webkit_web_view_load_uri(view, page.text().c_str());
  mark_startup(StartupMark::load_requested);

  take_over_drops(view, [slot = &slot](DragNotice notice) {
    return slot->backend->core_->drag(slot->id, std::move(notice));
  });
  // GTK 4 has no switch for the minimise and zoom buttons alone, and the stacking, desktop,
  // capture and taskbar settings have no portable X11/Wayland form; this application keeps them
  // all at their defaults.
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(definition.width),
                              static_cast<int>(definition.height));
  gtk_window_set_resizable(window, definition.resizable);
  gtk_window_set_deletable(window, definition.close_button_enabled);
  gtk_window_set_decorated(window, definition.decorations);
  // The sizes are the window's content area, below the title bar, menu bar included.
  gtk_widget_set_size_request(GTK_WIDGET(window),
                              static_cast<int>(definition.min_width.value_or(-1)),
                              static_cast<int>(definition.min_height.value_or(-1)));
  g_signal_connect(window, "realize", G_CALLBACK(&GtkBackend::on_window_realize), this);
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkBackend::on_window_destroy), &slot);
  g_signal_connect(window, "close-request", G_CALLBACK(&GtkBackend::on_close_request), &slot);
  return {};
}

void GtkBackend::show_window(WindowId id, const WindowDefinition& definition) {
  Slot* slot = find(id);
  if (slot == nullptr) {
    return;
  }
  GtkWindow* window = slot->window;
  if (definition.background_colour) {
    // The toolkit's settings stay the user's: the engine reads them for the page's light or dark
    // appearance, so only this window's own styling adapts to its background.
    slot->background = paint_window_background(window, id, *definition.background_colour);
  }
  // The web view under an overlay that holds the progress line along its top edge.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_overlay_set_child(GTK_OVERLAY(overlay), GTK_WIDGET(slot->view));
  slot->progress_line = GTK_PROGRESS_BAR(gtk_progress_bar_new());
  gtk_widget_add_css_class(GTK_WIDGET(slot->progress_line),
                           std::string(kProgressLineClass).c_str());
  gtk_widget_set_valign(GTK_WIDGET(slot->progress_line), GTK_ALIGN_START);
  gtk_widget_set_can_target(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_widget_set_can_focus(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_widget_set_visible(GTK_WIDGET(slot->progress_line), FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), GTK_WIDGET(slot->progress_line));
  gtk_window_set_child(window, overlay);

  if (definition.maximised) {
    gtk_window_maximize(window);
  }
  if (definition.full_screen) {
    gtk_window_fullscreen(window);
  }
  if (definition.visible) {
    gtk_window_present(window);
    // Sent now rather than when the launch's event ends: the window manager takes the window on
    // while the rest of what its first frame shows is made.
    gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));
  } else {
    gtk_widget_realize(GTK_WIDGET(window));
  }
  // Both before the window's first frame, which is drawn once this event ends, and after its
  // mapping was asked for, which each would delay by about 2 ms: the icon's images, which
  // the window manager reads as they change, and the menu bar, built here from the one the
  // application installed.
  give_window_icons(GTK_WIDGET(window));
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window),
                                          gtk_application_get_menubar(app_) != nullptr);
}

void GtkBackend::close_window(WindowId id) {
  if (Slot* slot = find(id)) {
    gtk_window_destroy(slot->window);
  }
}

Result<void> GtkBackend::set_app_icon(const std::vector<std::uint8_t>& png) {
  GBytes* bytes = g_bytes_new(png.data(), png.size());
  GError* error = nullptr;
  GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error);
  g_bytes_unref(bytes);
  if (texture == nullptr) {
    Error failure{error == nullptr ? "the icon cannot be decoded" : error->message};
    g_clear_error(&error);
    return failure;
  }
  // The About window's picture, as the application's icon is on macOS.
  if (app_icon_ != nullptr) {
    g_object_unref(app_icon_);
  }
  app_icon_ = texture;
  // The icon of the windows opened from now on without one of their own: the About window, the
  // page's file chooser and questions. The toolkit looks a named icon up, loading its icon
  // themes (about 8 ms), only as such a window opens; the main windows carry their images
  // already and are not looked up again.
  gtk_window_set_default_icon_name(icon_name_.c_str());
  return {};
}

void GtkBackend::on_window_realize(GtkWidget* window, gpointer self) {
  g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint",
                   G_CALLBACK(&GtkBackend::on_after_paint), self);
}

// The images themselves rather than the icon's name: a name has the toolkit load its icon themes
// as the window is realised, about 8 ms before the window can map. Set after the toolkit's own
// realisation, which gives a window without a named icon none.
void GtkBackend::give_window_icons(GtkWidget* window) {
  if (window_icons_ == nullptr) {
    window_icons_ = built_in_window_icons(icon_name_);
  }
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(gtk_native_get_surface(GTK_NATIVE(window))),
                             window_icons_);
}

void GtkBackend::on_after_paint(GdkFrameClock* /*clock*/, gpointer self) {
  static_cast<GtkBackend*>(self)->core_->painted(MemoryRelease::Clock::now());
}

gboolean GtkBackend::on_close_request(GtkWindow* /*window*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  slot->backend->core_->close_requested(slot->id);
  return TRUE;  // the shell has decided; the toolkit does nothing more
}

void GtkBackend::on_window_destroy(GtkWidget* /*window*/, gpointer data) {
  auto* slot = static_cast<Slot*>(data);
  GtkBackend* backend = slot->backend;
  const WindowId id = slot->id;
  backend->cancel_timers(id);
  std::erase_if(backend->slots_, [slot](const auto& owned) { return owned.get() == slot; });
  backend->core_->window_destroyed(id);
}

}  // namespace mt::shell::gtk
