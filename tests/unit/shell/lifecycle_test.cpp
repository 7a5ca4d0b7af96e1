/*
 * Plays the platform's part towards Core by calling its close, quit, exit, reopen and menu entry
 * points directly. Two logs are compared with what is expected: g_events.seen holds what the
 * application's hook was told, and the backend's events hold what Core asked of the platform. The
 * hook is a plain function, so its log and its scripted answers sit in a global that the fixture
 * resets. Tests outside the fixture build their own Core to vary the windows, the hook or the
 * menu.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt::shell {
namespace {

// What the application's event hook saw, and how it answers; set by each test.
struct EventScript {
  std::vector<std::string> seen;
  bool keep_open = false;
  bool keep_running = false;
} g_events;

// The event comes by reference and the answer goes back inside it: Core reads keep_open or
// keep_running after the hook returns. An Exiting event is only logged, as there is nothing left
// to decide.
void recording_hook(App& /*app*/, AppEvent& event) {
  if (auto* close = std::get_if<CloseRequested>(&event)) {
    g_events.seen.push_back("close requested " + close->window);
    close->keep_open = g_events.keep_open;
  } else if (auto* exit = std::get_if<ExitRequested>(&event)) {
    // The status is optional, and closing the last window asks for the exit without one, which
    // gives the plain text.
    g_events.seen.push_back(exit->status ? "exit requested " + std::to_string(*exit->status)
                                         : "exit requested");
    exit->keep_running = g_events.keep_running;
  } else if (std::holds_alternative<Exiting>(event)) {
    g_events.seen.push_back("exiting");
  } else if (const auto* reopen = std::get_if<Reopen>(&event)) {
    g_events.seen.push_back(reopen->has_visible_windows ? "reopen visible" : "reopen hidden");
  }
}

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override {
    // The script is reset before the launch because the hook is already installed. Only the
    // backend's log is cleared afterwards, so the tests also rely on the launch itself sending the
    // hook no event.
    g_events = {};
    backend_.attach(core_);
    core_.launch();
    backend_.events.clear();
  }

  // Must stay declared before core_, which is built with it: members are constructed in this order
  // and destroyed in reverse, so the backend outlives the core.
  test::FakeBackend backend_;
  Core core_{Builder::make_default().on_event(&recording_hook), test::test_settings(), backend_,
             test::test_key()};
};

TEST_F(Lifecycle, ClosingTheLastWindowEndsTheLoopWithStatus0) {
  core_.close_requested(1);
  core_.exiting();
  EXPECT_EQ(g_events.seen,
            (std::vector<std::string>{"close requested main", "exit requested", "exiting"}));
  // The window is closed before the loop is told to end, and exiting() adds no further call to the
  // backend.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"close 1", "exit 0"}));
  EXPECT_TRUE(core_.windows().empty());
}

TEST_F(Lifecycle, AListenerCanKeepTheWindowOpen) {
  g_events.keep_open = true;
  core_.close_requested(1);
  EXPECT_EQ(g_events.seen, (std::vector<std::string>{"close requested main"}));
  EXPECT_TRUE(backend_.events.empty());
  EXPECT_FALSE(core_.windows().empty());
}

TEST_F(Lifecycle, AHandlerCanKeepTheApplicationRunning) {
  g_events.keep_running = true;
  core_.close_requested(1);
  // The veto comes after the window has gone: the close went through, and only the "exit 0" that
  // would follow is held back.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"close 1"}));
  EXPECT_EQ(g_events.seen.back(), "exit requested");
}

TEST_F(Lifecycle, QuitAsksNoWindowAndNoHandler) {
  // Quit goes straight to the backend's exit: window 1 is still open, yet neither a close nor an
  // exit request reaches the hook.
  core_.quit();
  core_.exiting();
  EXPECT_EQ(g_events.seen, (std::vector<std::string>{"exiting"}));
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"exit 0"}));
}

TEST_F(Lifecycle, DeliversTheExitNotificationOnce) {
  core_.close_requested(1);
  // The close has already asked for the exit, so quit comes on top of it, and the platform then
  // reports its end twice. The hook must still hear of it once.
  core_.quit();
  core_.exiting();
  core_.exiting();
  EXPECT_EQ(std::count(g_events.seen.begin(), g_events.seen.end(), "exiting"), 1);
}

TEST_F(Lifecycle, ReopenReportsAndReturnsTheFlagUnchanged) {
  EXPECT_TRUE(core_.reopen(true));
  EXPECT_FALSE(core_.reopen(false));
  EXPECT_EQ(g_events.seen, (std::vector<std::string>{"reopen visible", "reopen hidden"}));
  EXPECT_TRUE(backend_.events.empty());
}

TEST_F(Lifecycle, IgnoresRequestsForWindowsThatAreGone) {
  core_.close_requested(7);
  // Window 1 is still open, so the end of an unknown window must not be taken for the last one
  // going, which would log an exit.
  core_.window_destroyed(7);
  EXPECT_TRUE(g_events.seen.empty());
  EXPECT_TRUE(backend_.events.empty());
}

TEST(LifecycleWithTwoWindows, EndsOnlyWhenTheLastOneGoes) {
  AppSettings settings = test::test_settings();
  WindowDefinition second = settings.app.windows.front();
  second.label = "second";
  settings.app.windows.push_back(second);
  test::FakeBackend backend;
  Core core(Builder::make_default(), std::move(settings), backend, test::test_key());
  backend.attach(core);
  core.launch();

  // Ids follow the order of creation, so main is 1 and the copy is 2. With "close 1" still the
  // last event, no exit has followed; the second close then brings it.
  core.close_requested(1);
  EXPECT_EQ(backend.events.back(), "close 1");
  core.close_requested(2);
  EXPECT_EQ(backend.events.back(), "exit 0");
}

TEST(LifecycleWithoutHook, EndsOnTheLastWindowAsWell) {
  test::FakeBackend backend;
  Core core(Builder::make_default(), test::test_settings(), backend, test::test_key());
  backend.attach(core);
  core.launch();
  // With no hook there is nobody to set keep_open or keep_running, so the defaults let both the
  // close and the exit through.
  core.close_requested(1);
  EXPECT_EQ(backend.events.back(), "exit 0");
}

TEST(LifecycleWithoutMenu, InstallsNoMenuWhenTheDefaultIsOff) {
  test::FakeBackend backend;
  Core core(Builder::make_default().enable_default_menu(false), test::test_settings(), backend,
            test::test_key());
  // Both ways to a menu are tried, the early call and the launch, as the setting has to hold for
  // each.
  core.install_menu();
  core.launch();
  EXPECT_FALSE(backend.menu.has_value());
}

// AppKit finishes launching inside its event loop, so the macOS backend installs the menu before
// it starts the loop; the launch then leaves it alone.
TEST(LifecycleMenu, InstalledBeforeTheLoopIsInstalledOnceAndStillBeforeTheWindow) {
  test::FakeBackend backend;
  Core core(Builder::make_default(), test::test_settings(), backend, test::test_key());
  core.install_menu();
  EXPECT_EQ(backend.events, (std::vector<std::string>{"menu"}));
  // Neither a repeated call nor the launch may add a second "menu" entry to the log.
  core.install_menu();
  core.launch();
  ASSERT_GE(backend.events.size(), 3U);
  EXPECT_EQ(std::count(backend.events.begin(), backend.events.end(), "menu"), 1);
  EXPECT_EQ(backend.events[0], "menu");
  EXPECT_EQ(backend.events[1], "lock");
  EXPECT_EQ(backend.events[2], "start engine for main");
  EXPECT_EQ(backend.events[3], "create main https://app.example.test/");
}

TEST(LifecycleMenu, IsInstalledAtLaunchBeforeTheWindowShowsWithTheRunningApplicationsName) {
  test::FakeBackend backend;
  backend.app_name = "R&D Tools";
  Core core(Builder::make_default(), test::test_settings(), backend, test::test_key());
  core.launch();
  ASSERT_TRUE(backend.menu.has_value());
  // The page's load is under way first; the window shows with its menu bar.
  const auto at = [&](const std::string& event) {
    // An event that was not logged gets the index one past the end, which would satisfy a "comes
    // before" check. The last comparison below therefore requires "show main 1" to be really
    // there, and through the chain of comparisons the other two as well.
    return std::find(backend.events.begin(), backend.events.end(), event) - backend.events.begin();
  };
  EXPECT_LT(at("create main https://app.example.test/"), at("menu"));
  EXPECT_LT(at("menu"), at("show main 1"));
  EXPECT_LT(at("show main 1"), static_cast<long>(backend.events.size()));
  // The item's text uses the backend's app_name with its ampersand doubled, since a single one in
  // menu text commonly marks an access key. The about details carry a different name, so they do
  // not come from app_name.
  EXPECT_EQ(backend.menu->submenus.front().items.front().text, "About R&&D Tools");
  EXPECT_EQ(backend.menu->about.name, "Marvek Tolin");
  EXPECT_EQ(backend.menu->about.version, "1.0.0");
}

}  // namespace
}  // namespace mt::shell
