#pragma once

#include "common/origin.h"
#include "common/result.h"
#include "shell/events.h"
#include "shell/handles.h"
#include "shell/notices.h"

namespace mt::shell {

// Hooks are plain stateless functions, called on the main thread.
using SetupHook = Result<void> (*)(App& app);
using PageLoadHook = void (*)(WebView& webview, const PageLoadNotice& notice);
// The web view is handed over to the hook.
using PermissionHook = PermissionAnswer (*)(WebView webview, PermissionKind kind,
                                            const Origin& origin);
// Sees every event of the running application; may answer the close and exit requests.
using EventHook = void (*)(App& app, AppEvent& event);

// How the application is assembled before it runs. Registering a hook replaces the earlier one.
class Builder {
 public:
  // The shell's defaults: the default menu on, a setup step that does nothing, no other hooks.
  static Builder make_default() { return Builder(); }

  Builder& setup(SetupHook hook) {
    setup_ = hook;
    return *this;
  }
  Builder& on_page_load(PageLoadHook hook) {
    page_load_ = hook;
    return *this;
  }
  Builder& on_permission(PermissionHook hook) {
    permission_ = hook;
    return *this;
  }
  Builder& on_event(EventHook hook) {
    event_ = hook;
    return *this;
  }
  Builder& enable_default_menu(bool enabled) {
    default_menu_ = enabled;
    return *this;
  }

  SetupHook setup_hook() const { return setup_; }
  PageLoadHook page_load_hook() const { return page_load_; }
  PermissionHook permission_hook() const { return permission_; }
  EventHook event_hook() const { return event_; }
  bool default_menu() const { return default_menu_; }

 private:
  Builder() = default;
  static Result<void> no_setup(App& /*app*/) { return {}; }

  SetupHook setup_ = &no_setup;
  PageLoadHook page_load_ = nullptr;
  PermissionHook permission_ = nullptr;
  EventHook event_ = nullptr;
  bool default_menu_ = true;
};

}  // namespace mt::shell
