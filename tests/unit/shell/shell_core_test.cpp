#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "host/icons/icns.h"
#include "settings/artwork.h"
#include "shell/core.h"
#include "shell/memory_release.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt::shell {
namespace {

// Hooks are plain functions, so what they see is kept here and reset by each test.
std::vector<std::string> g_seen;

Result<void> recording_setup(App& app) {
  // Records whether the main window could already be found when the hook ran, which tells a hook
  // run after the window's creation from one run without it.
  g_seen.push_back(app.webview("main") ? "setup finds main" : "setup finds nothing");
  return {};
}

// The backend of the test under way, for hooks that note their place among its calls.
test::FakeBackend* g_backend = nullptr;

Result<void> ordered_setup(App& app) {
  // Writes into the backend's own log, so the hook's place among the backend calls can be compared
  // in a single list.
  g_backend->events.push_back(app.webview("main") ? "setup hook finds main" : "setup hook");
  return {};
}

Result<void> failing_setup(App& /*app*/) {
  // The launch puts this text after its own "Failed to setup app: " prefix and aborts.
  return Error{"setup refused"};
}

void recording_page_load(WebView& webview, const PageLoadNotice& notice) {
  g_seen.push_back(webview.label() +
                   (notice.event == PageLoadEvent::started ? " started " : " finished ") +
                   notice.url.text());
}

// What the test backend records when the launch sets the application icon.
std::string app_icon_event() {
  // The size is worked out from the artwork and Core's pixel limit, so a new icon does not break
  // the expected lists.
  return "app icon " +
         std::to_string(
             icns_png_up_to(application_icon_icns(), Core::kAppIconPixels).value().size());
}

class ShellCore : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    // Points the hooks at this test's backend. A test that builds a backend of its own has to set
    // g_backend again, or ordered_setup would write to the wrong log.
    g_backend = &backend_;
  }

  Core make_core(Builder builder) {
    // Returned as a temporary, so the caller's variable is constructed in place and the Core is
    // neither copied nor moved.
    return Core(builder, test::test_settings(), backend_, test::test_key());
  }

  test::FakeBackend backend_;
};

TEST_F(ShellCore, CreatesTheMainWindowThenRunsTheSetupHookOnce) {
  Core core = make_core(Builder::make_default().setup(&recording_setup));
  core.launch();
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"lock", "start engine for main",
                                      "create main https://app.example.test/", "reachable", "menu",
                                      "show main 1", app_icon_event()}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"setup finds main"}));
  EXPECT_FALSE(core.run_failure());
}

// The engine's slow part, starting its processes, goes first; what the page does not wait for
// (the round trip that makes the launch reachable, the menu, the window's showing) comes after
// its load was asked, in the same launch.
TEST_F(ShellCore, StartsTheEngineAndTheLoadBeforeTheRestOfTheWindow) {
  Core core = make_core(Builder::make_default().setup(&ordered_setup));
  core.prepare();
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"lock", "start engine for main"}));
  core.launch();
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{
                "lock", "start engine for main", "create main https://app.example.test/",
                "reachable", "setup hook finds main", "menu", "show main 1", app_icon_event()}));
}

// However the platform gets there: prepared before its loop, or only at launch.
TEST_F(ShellCore, TakesTheLockAndStartsTheEngineOnce) {
  for (const bool prepared : {true, false}) {
    SCOPED_TRACE(prepared ? "prepared" : "at launch");
    test::FakeBackend backend;
    // Each round needs an empty log for the counts below, and the hook has to write to this
    // round's backend.
    g_backend = &backend;
    Core core(Builder::make_default().setup(&ordered_setup), test::test_settings(), backend,
              test::test_key());
    if (prepared) {
      core.prepare();
      // A repeated prepare must neither take the lock again nor start a second engine.
      core.prepare();
    }
    core.launch();
    EXPECT_EQ(std::count(backend.events.begin(), backend.events.end(), "lock"), 1);
    EXPECT_EQ(std::count(backend.events.begin(), backend.events.end(), "start engine for main"), 1);
    EXPECT_EQ(std::count(backend.events.begin(), backend.events.end(), "setup hook finds main"), 1);
  }
}

TEST_F(ShellCore, CreatesOnlyWindowsMarkedForStartUp) {
  AppSettings settings = test::test_settings();
  settings.app.windows.front().create_at_startup = false;
  Core core(Builder::make_default().setup(&recording_setup), std::move(settings), backend_,
            test::test_key());
  core.launch();
  // Nothing loads, so the engine is not started either.
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"lock", "reachable", "menu", app_icon_event()}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"setup finds nothing"}));
}

TEST_F(ShellCore, ResolvesAPackagedPageAgainstTheBaseAddress) {
  AppSettings settings = test::test_settings();
  settings.app.windows.front().page_address = PackagedPage{"index.html"};
  Core core(Builder::make_default(), std::move(settings), backend_, test::test_key());
  core.launch();
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"lock", "start engine for main",
                                      "create main https://app.example.test/index.html",
                                      "reachable", "menu", "show main 1", app_icon_event()}));
}

using ShellCoreDeathTest = ShellCore;

TEST_F(ShellCoreDeathTest, AbortsWhenTheWindowCannotBeCreated) {
  backend_.fail_creation = true;
  Core core = make_core(Builder::make_default().setup(&recording_setup));
  // EXPECT_EXIT runs the launch in a child process, so the abort does not end the test run, and
  // the text is matched against what the child wrote to stderr.
  EXPECT_EXIT(core.launch(), testing::KilledBySignal(SIGABRT),
              "thread 'main' failed: Failed to setup app: no window for you\n");
}

// The engine's start is the launch's first step in effect: its failure ends the launch as a
// window that cannot be created does, before any window or hook.
TEST_F(ShellCoreDeathTest, AbortsAtLaunchWhenTheEngineCannotStart) {
  backend_.fail_engine = true;
  Core core = make_core(Builder::make_default().setup(&ordered_setup));
  // The failed start is kept and not reported yet: prepare returns normally, and it is the launch
  // that aborts.
  core.prepare();
  // Nothing is loaded on an engine that did not start.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"lock", "start engine for main"}));
  EXPECT_TRUE(core.windows().empty());
  // The anchors ask for this message alone. What the child process logs never reaches this
  // backend_, which is why the events are checked before this line.
  EXPECT_EXIT(core.launch(), testing::KilledBySignal(SIGABRT),
              "^thread 'main' failed: Failed to setup app: no engine for you\n$");
}

TEST_F(ShellCoreDeathTest, AbortsWhenTheSetupStepFails) {
  Core core = make_core(Builder::make_default().setup(&failing_setup));
  EXPECT_EXIT(core.launch(), testing::KilledBySignal(SIGABRT),
              "Failed to setup app: setup refused\n");
}

// Later launches could not hand over to this one: it ends as an application the platform cannot
// build, having shown nothing and run no hook.
TEST_F(ShellCore, ALaunchTheSystemWillNotLetBeReachedEndsTheLoopWithNothingShown) {
  backend_.fail_reachable = true;
  Core core = make_core(Builder::make_default().setup(&ordered_setup));
  const auto ran = backend_.run(core);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"lock", "start engine for main",
                                                       "create main https://app.example.test/",
                                                       "reachable", "exit 0"}));
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().message, "not on this bus");
}

// Once, when every window's page is on its way, and before anything of theirs shows.
TEST_F(ShellCore, MakesTheLaunchReachableOnceEveryStartUpWindowIsLoading) {
  AppSettings settings = test::test_settings();
  WindowDefinition second = settings.app.windows.front();
  second.label = "second";
  settings.app.windows.push_back(second);
  Core core(Builder::make_default().setup(&ordered_setup), std::move(settings), backend_,
            test::test_key());
  core.launch();
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{
                "lock", "start engine for main", "create main https://app.example.test/",
                "create second https://app.example.test/", "reachable", "setup hook finds main",
                "menu", "show main 1", "show second 2", app_icon_event()}));
}

TEST_F(ShellCore, DeliversPageLoadNoticesWithTheCurrentAddress) {
  Core core = make_core(Builder::make_default().on_page_load(&recording_page_load));
  core.launch();
  // The fake keeps addresses by window id. This one differs from the address the window was
  // created with, so the notices must ask for the current one.
  backend_.urls[1] = "https://app.example.test/next?x=1";
  test::commit(core, 1);
  test::finish(core, 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"main started https://app.example.test/next?x=1",
                                              "main finished https://app.example.test/next?x=1"}));
}

TEST_F(ShellCore, GivesFreedMemoryBackOnceAFinishedLoadHasSettled) {
  Core core = make_core(Builder::make_default());
  core.launch();
  backend_.urls[1] = "https://app.example.test/";
  backend_.events.clear();

  test::commit(core, 1);
  // Neither a committed load nor a finish for the unknown window 42 may schedule a check; only the
  // finish of an existing window does.
  test::finish(core, 42);
  EXPECT_TRUE(backend_.events.empty());
  test::finish(core, 1);
  ASSERT_EQ(backend_.events, std::vector<std::string>{"memory check in 2000 ms"});

  // A frame drawn just before the check puts the release off until the windows are quiet.
  const auto finished = MemoryRelease::Clock::now();
  core.painted(finished + std::chrono::milliseconds(1500));
  // The timer is fired by hand with a chosen time. A frame at 1500 plus the quiet 2000 ms makes
  // the release due at 3500, so the check at 2000 schedules another 1500 ms and the one at 3500
  // releases.
  core.timer_fired(shell::Timer::memory_release, 0, finished + std::chrono::milliseconds(2000));
  core.timer_fired(shell::Timer::memory_release, 0, finished + std::chrono::milliseconds(3500));
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"memory check in 2000 ms", "memory check in 1500 ms",
                                      "memory released"}));
}

TEST_F(ShellCore, DropsNoticesItCannotDeliver) {
  Core core = make_core(Builder::make_default().on_page_load(&recording_page_load));
  core.launch();

  // Each step removes one thing a notice needs: first an address that parses, then any address at
  // all, then a known window. Last, the address is good again but the window has gone.
  backend_.urls[1] = "not an absolute url";
  test::commit(core, 1);
  backend_.urls.erase(1);
  test::finish(core, 1);
  test::commit(core, 42);
  backend_.urls[1] = "https://app.example.test/";
  core.window_destroyed(1);
  test::finish(core, 1);

  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(core.windows().empty());
}

TEST_F(ShellCore, HandlesOfAGoneWindowDoNothing) {
  Core core = make_core(Builder::make_default());
  core.launch();
  App app(core);
  const auto webview = app.webview("main");
  ASSERT_TRUE(webview.has_value());
  ASSERT_TRUE(webview->window().ok());
  EXPECT_TRUE(webview->window().value().is_webview_window());
  EXPECT_EQ(webview->url().value().text(), "https://app.example.test/");

  core.window_destroyed(1);
  EXPECT_TRUE(webview->set_zoom(1.25).ok());
  EXPECT_TRUE(webview->reload().ok());
  EXPECT_FALSE(webview->window().ok());
  EXPECT_FALSE(webview->url().ok());
  EXPECT_FALSE(app.webview("main").has_value());
  EXPECT_FALSE(Window(core, 1).is_webview_window());
  EXPECT_TRUE(backend_.zooms.empty());
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"lock", "start engine for main",
                                      "create main https://app.example.test/", "reachable", "menu",
                                      "show main 1", app_icon_event(), "exit 0"}));
}

TEST_F(ShellCore, ALaunchWhoseDataAnotherProcessHoldsHandsOverAndEndsAtOnce) {
  backend_.lock = LockOutcome::held_elsewhere;
  Core core = make_core(Builder::make_default().setup(&recording_setup));
  // The capture has to begin before the launch, which writes the line to stderr.
  testing::internal::CaptureStderr();
  core.launch();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Marvek Tolin is already running\n");
  // After the lock is refused, the other process is activated and the loop is ended with status 0,
  // so handing over counts as success. No engine, window, menu or hook comes in between.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"lock", "activate other", "exit 0"}));
  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(core.windows().empty());
}

// Taken before the platform's loop, the lock still decides alone: a launch that another process
// serves starts no engine, loads nothing and hands over as before, even when the engine could
// not have started.
TEST_F(ShellCore, APreparedLaunchWhoseDataAnotherProcessHoldsStartsNothing) {
  for (const bool engine_fails : {false, true}) {
    SCOPED_TRACE(engine_fails ? "engine would fail" : "engine would start");
    test::FakeBackend backend;
    backend.lock = LockOutcome::held_elsewhere;
    // The engine is set to fail in one round to show that it is never tried: the outcome must be
    // the same in both.
    backend.fail_engine = engine_fails;
    Core core(Builder::make_default().setup(&recording_setup), test::test_settings(), backend,
              test::test_key());
    testing::internal::CaptureStderr();
    // This goes through the backend's run instead of calling launch directly, and its status must
    // be 0 as well.
    EXPECT_EQ(backend.run(core).value(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Marvek Tolin is already running\n");
    EXPECT_EQ(backend.events, (std::vector<std::string>{"lock", "activate other", "exit 0"}));
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(core.windows().empty());
  }
}

TEST_F(ShellCore, ALockThatCannotBeMadeDoesNotStopTheLaunch) {
  backend_.lock = LockOutcome::unavailable;
  Core core = make_core(Builder::make_default().setup(&recording_setup));
  testing::internal::CaptureStderr();
  core.launch();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"lock", "start engine for main",
                                      "create main https://app.example.test/", "reachable", "menu",
                                      "show main 1", app_icon_event()}));
}

TEST(Builder, StartsWithTheShellDefaultsAndReplacesHooks) {
  Builder builder = Builder::make_default();
  EXPECT_TRUE(builder.default_menu());
  EXPECT_EQ(builder.page_load_hook(), nullptr);
  EXPECT_EQ(builder.permission_hook(), nullptr);
  // The default setup hook is a real function, not null, and it succeeds below even though nothing
  // has been launched and no window exists.
  ASSERT_NE(builder.setup_hook(), nullptr);
  test::FakeBackend backend;
  Core core(builder, test::test_settings(), backend, test::test_key());
  App app(core);
  EXPECT_TRUE(builder.setup_hook()(app).ok());

  // Each call changes the builder itself and returns it for chaining, so nothing has to be
  // assigned back. The later hook replaces the earlier one; they do not add up.
  builder.setup(&failing_setup).setup(&recording_setup);
  EXPECT_EQ(builder.setup_hook(), &recording_setup);
}

}  // namespace
}  // namespace mt::shell
