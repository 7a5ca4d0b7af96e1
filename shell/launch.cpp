// The launch: what the shell does from the platform's start to the first page under way, and in
// which order. The engine's slow part is starting its own processes, so everything the engine
// can begin comes first, as soon as this launch is known to be the one: its network session
// before the event loop runs, and at launch the web view and its load before the rest of the
// window; the system's round trip that makes the launch reachable by later ones comes after the
// load, while the engine starts. What can be observed keeps its order: the window and its web
// view exist before the setup hook runs, and the hook runs within the launch's one event, before
// any page-load notice, which comes in a later event.
#include <iostream>

#include "common/fatal.h"
#include "host/icons/icns.h"
#include "shell/core.h"
#include "shell/startup_timeline.h"

namespace mt::shell {
namespace {

// A packaged page is addressed relative to the base page address.
Result<Url> page_url(const PageAddress& address, const Url& base) {
  if (const auto* url = std::get_if<Url>(&address)) {
    return *url;
  }
  return base.resolve(std::get<PackagedPage>(address).path);
}

const WindowDefinition* first_at_startup(const AppSettings& settings) {
  for (const WindowDefinition& definition : settings.app.windows) {
    if (definition.create_at_startup) {
      return &definition;
    }
  }
  return nullptr;
}

}  // namespace

void Core::install_menu() {
  if (menu_installed_ || !builder_.default_menu()) {
    return;
  }
  menu_installed_ = true;
  const PackageInfo& package = settings_.package;
  backend_.install_menu(
      default_menu_bar(package.name, package.version.text(), backend_.running_app_name()));
}

bool Core::lock_web_data() {
  if (!lock_) {
    lock_ = backend_.lock_web_data();
    if (launch_allowed(*lock_)) {
      mark_startup(StartupMark::launch_allowed);
    }
  }
  return launch_allowed(*lock_);
}

void Core::prepare() {
  if (prepared_ || !lock_web_data()) {
    return;
  }
  prepared_ = true;
  // Nothing loads without a window; a failure is the launch's to report, as creating the window
  // would have.
  const WindowDefinition* first = first_at_startup(settings_);
  if (first == nullptr) {
    return;
  }
  if (auto started = backend_.start_engine(*first); !started) {
    engine_failure_ = started.error();
    return;
  }
  mark_startup(StartupMark::engine_started);
}

void Core::launch() {
  prepare();
  if (!lock_web_data()) {
    backend_.activate_running_instance();
    std::cerr << already_running_line(settings_.package.name) << std::endl;
    backend_.exit_loop(0);
    return;
  }
  if (engine_failure_) {
    abort_main_thread("Failed to setup app: " + engine_failure_->message);
  }
  std::vector<std::pair<WindowId, const WindowDefinition*>> created;
  for (const WindowDefinition& definition : settings_.app.windows) {
    if (!definition.create_at_startup) {
      continue;
    }
    auto page = page_url(definition.page_address, settings_.build.base_page_address);
    if (!page) {
      abort_main_thread("Failed to setup app: " + page.error().message);
    }
    const WindowId id = windows_.add(definition.label, {definition.label});
    if (auto made = backend_.create_window(id, definition, page.value()); !made) {
      windows_.remove(id);
      abort_main_thread("Failed to setup app: " + made.error().message);
    }
    created.emplace_back(id, &definition);
  }
  if (auto reachable = backend_.become_reachable(); !reachable) {
    run_failure_ = reachable.error();
    backend_.exit_loop(0);
    return;
  }
  App app(*this);
  if (auto setup = builder_.setup_hook()(app); !setup) {
    abort_main_thread("Failed to setup app: " + setup.error().message);
  }
  // What the window shows besides the page, which the engine does not wait for.
  install_menu();
  for (const auto& [id, definition] : created) {
    backend_.show_window(id, *definition);
  }
  mark_startup(StartupMark::window_shown);
  set_app_icon();
}

void Core::set_app_icon() {
  if (!settings_.icons.app_icon) {
    return;
  }
  // Window icons are never drawn larger; decoding the 1,024-pixel image would cost the launch
  // about 60 ms.
  const auto png = icns_png_up_to(*settings_.icons.app_icon, kAppIconPixels);
  if (!png || !backend_.set_app_icon(png.value())) {
    abort_main_thread("Failed to setup app: creating icon");
  }
}

}  // namespace mt::shell
