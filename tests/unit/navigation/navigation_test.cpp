#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/engine_preferences.h"
#include "host/navigation/app_files.h"
#include "host/navigation/crash_recovery.h"
#include "host/navigation/drag_notice.h"
#include "host/navigation/navigation_policy.h"
#include "host/pages/crash_page.h"
#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

using namespace std::chrono_literals;

TEST(EnginePreferencesOfAWindow, AreTheHostsFixedOnesWithTheWindowsOwn) {
  WindowDefinition definition;
  const EnginePreferences fixed = engine_preferences(definition);
  EXPECT_TRUE(fixed.scripts);
  EXPECT_FALSE(fixed.developer_tools);
  EXPECT_EQ(fixed.user_agent, std::nullopt);
  EXPECT_FALSE(fixed.media_needs_user_action);
  EXPECT_TRUE(fixed.element_full_screen);
  EXPECT_TRUE(fixed.tab_focuses_links);
  EXPECT_FALSE(fixed.back_forward_swipes);
  EXPECT_TRUE(fixed.picture_in_picture);
  EXPECT_FALSE(fixed.magnification);
  EXPECT_TRUE(fixed.media_streams);
  EXPECT_TRUE(fixed.web_rtc);
  EXPECT_FALSE(fixed.zoom_text_only);

  definition.scripting_disabled = true;
  definition.developer_tools = true;
  definition.user_agent = "Agent/1";
  // Starts from the fixed values and changes just the three the window sets, so the comparison
  // also fails if one of those settings disturbs another preference.
  EnginePreferences own = fixed;
  own.scripts = false;
  own.developer_tools = true;
  own.user_agent = "Agent/1";
  EXPECT_EQ(engine_preferences(definition), own);
}

TEST(NavigationPolicy, GoesAnywhereButNeverDownloads) {
  EXPECT_EQ(decide_navigation(false), NavigationDecision::allow);
  EXPECT_EQ(decide_navigation(true), NavigationDecision::cancel);
  EXPECT_EQ(file_chooser_options(true, false), (FileChooserOptions{true, false}));
  EXPECT_EQ(file_chooser_options(false, true), (FileChooserOptions{false, true}));
}

TEST(DragNotices, CarryOnlyWhatTheirKindHas) {
  const std::vector<std::string> paths = {"/home/me/a.pdf"};
  const DragPosition at{10, 20};
  EXPECT_EQ(drag_notice(DragKind::enter, paths, at), (DragNotice{DragKind::enter, paths, at}));
  // Paths and position are passed for each kind, and drag_notice drops what the kind does not
  // carry: over loses the paths, leave loses both.
  EXPECT_EQ(drag_notice(DragKind::over, paths, at), (DragNotice{DragKind::over, {}, at}));
  EXPECT_EQ(drag_notice(DragKind::drop, paths, at), (DragNotice{DragKind::drop, paths, at}));
  EXPECT_EQ(drag_notice(DragKind::leave, paths, at),
            (DragNotice{DragKind::leave, {}, std::nullopt}));
  // The y axis is flipped against the height, 720 - 700 = 20, while x passes through unchanged.
  EXPECT_EQ(from_bottom_left(10, 700, 720), (DragPosition{10, 20}));
}

TEST(DragNotices, EveryDragIsTakenAsACopyAndADropSucceeds) {
  for (const DragKind kind : {DragKind::enter, DragKind::over, DragKind::leave}) {
    EXPECT_EQ(take_drag(kind), (DragAnswer{true, false}));
  }
  // The first value is the same for all four kinds; the second turns true for the drop alone.
  EXPECT_EQ(take_drag(DragKind::drop), (DragAnswer{true, true}));
}

TEST(CrashRecovery, ReloadsUntilThreeEndsWithinThirtySeconds) {
  CrashRecovery recovery;
  // An hour past the clock's epoch, so a default time_point could not pass for a recent end.
  const auto start = CrashRecovery::Clock::time_point{} + 1h;
  using Action = CrashRecovery::Action;
  EXPECT_EQ(recovery.terminated(start), Action::reload);
  // Two ends, 29 s apart, both lie inside the window, but two are not enough.
  EXPECT_EQ(recovery.terminated(start + 29s), Action::reload);
  // The first has aged out: two within the last 30 s.
  EXPECT_EQ(recovery.terminated(start + 30s), Action::reload);
  // The ends at 29, 30 and 31 s make three within the window.
  EXPECT_EQ(recovery.terminated(start + 31s), Action::show_crash_page);
  // Forgets the ends counted so far. Without it the end at 32 s would still have those at 29, 30
  // and 31 s behind it and show the crash page; with it, 34 s is the third of a new count.
  recovery.start_over();
  EXPECT_EQ(recovery.terminated(start + 32s), Action::reload);
  EXPECT_EQ(recovery.terminated(start + 33s), Action::reload);
  EXPECT_EQ(recovery.terminated(start + 34s), Action::show_crash_page);
}

TEST(CrashPage, LinksBackToThePageWithTheAddressEscaped) {
  // The quote in this address would end the href value and the rest would open a script element,
  // so it must reach the page in escaped form, its ampersand included.
  const std::string page = crash_page("https://app.example.test/a?b=1&c=\"><script>x</script>");
  EXPECT_NE(page.find("The page stopped unexpectedly"), std::string::npos);
  EXPECT_NE(
      page.find(
          R"(href="https://app.example.test/a?b=1&amp;c=&quot;&gt;&lt;script&gt;x&lt;/script&gt;")"),
      std::string::npos);
  // The address adds no markup: the one script is the page's own.
  EXPECT_EQ(page.find("<script>x"), std::string::npos);
  const std::size_t script = page.find("<script>");
  ASSERT_NE(script, std::string::npos);
  EXPECT_EQ(page.find("<script>", script + 1), std::string::npos);
  // A placeholder left in the page would mean the address was not put in its place.
  EXPECT_EQ(page.find("@RELOAD_ADDRESS@"), std::string::npos);
}

TEST(AppFiles, AnswersNotFoundWithoutPackagedFiles) {
  WebAssets assets;
  // With no files at all the answer is a 404 whose body names the path without its leading slash.
  const HttpResponse missing = serve_app_file(assets, "/index.html");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "not found: index.html");
  assets.files["app/main.js"] = {'x', '(', ')'};
  // The path is percent-decoded before the lookup: %2E becomes a dot, and the request matches the
  // key app/main.js, which has no leading slash.
  const HttpResponse found = serve_app_file(assets, "/app/main%2Ejs");
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.headers, (HttpHeaders{{"content-type", "text/javascript; charset=utf-8"}}));
  EXPECT_EQ(found.body, "x()");
  EXPECT_EQ(serve_app_file(test::test_settings().assets, "/").status, 404);
}

// Global because the hook is a plain function and has no fixture to write to. It outlives each
// test, so SetUp has to empty it.
std::vector<shell::DragDrop> g_drags;

void drag_hook(shell::App& /*app*/, shell::AppEvent& event) {
  // Other kinds of event are passed over, so the size of the list is the number of drags reported.
  if (const auto* drag = std::get_if<shell::DragDrop>(&event)) {
    g_drags.push_back(*drag);
  }
}

class CoreNavigation : public testing::Test {
 protected:
  void SetUp() override {
    g_drags.clear();
    backend_.launch(core_);
    // Drops what launching recorded, so a test can compare the log with exactly the events its own
    // calls caused.
    backend_.events.clear();
  }

  // Must stay declared before core_: members are built in this order and destroyed in reverse, so
  // the backend exists before the core that is given it and outlives it.
  test::FakeBackend backend_;
  shell::Core core_{shell::Builder::make_default().on_event(&drag_hook), test::test_settings(),
                    backend_, test::test_key()};
  const shell::WindowId main_ = 1;
};

TEST_F(CoreNavigation, ReportsDragsToTheEventHookAndTakesThem) {
  const DragNotice drop{DragKind::drop, {"/tmp/a.txt"}, DragPosition{1, 2}};
  EXPECT_EQ(core_.drag(main_, drop), (DragAnswer{true, true}));
  // An ASSERT, because the lines below index the first element.
  ASSERT_EQ(g_drags.size(), 1U);
  EXPECT_EQ(g_drags[0].window, "main");
  EXPECT_EQ(g_drags[0].webview, "main");
  EXPECT_EQ(g_drags[0].notice, drop);
  // A window that is gone reports nothing, and the drag is still taken.
  EXPECT_EQ(core_.drag(99, drop), (DragAnswer{true, true}));
  EXPECT_EQ(g_drags.size(), 1U);
}

TEST_F(CoreNavigation, ReloadsAfterACrashThenShowsTheCrashPageUntilReloadStartsOver) {
  // The ends below all fall within 4 s, so none ages out and the count can restart through a
  // page's commit alone.
  const auto now = CrashRecovery::Clock::now();
  core_.engine_event(main_, shell::ContentProcessEnded{}, now);
  core_.engine_event(main_, shell::ContentProcessEnded{}, now + 1s);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"reload 1", "reload 1"}));

  // Set before the third end, because the crash page links to the address the backend has at that
  // moment.
  backend_.urls[main_] = "https://app.example.test/inbox?x=1";
  core_.engine_event(main_, shell::ContentProcessEnded{}, now + 2s);
  EXPECT_EQ(backend_.events.back(), "host page 1");
  EXPECT_NE(backend_.host_page.find(R"(href="https://app.example.test/inbox?x=1")"),
            std::string::npos);

  EXPECT_EQ(backend_.host_page_stands_for, "https://app.example.test/inbox?x=1");

  // The crash page itself loading does not start over; the Reload button's page does.
  test::commit(core_, main_, true);
  core_.engine_event(main_, shell::ContentProcessEnded{}, now + 3s);
  EXPECT_EQ(backend_.events.back(), "host page 1");
  backend_.urls[main_] = "https://app.example.test/inbox?x=1";
  // Committed without the host page flag, this is an ordinary page: it clears the count, so the
  // end at 4 s is a first one again and gets a reload.
  test::commit(core_, main_);
  core_.engine_event(main_, shell::ContentProcessEnded{}, now + 4s);
  EXPECT_EQ(backend_.events.back(), "reload 1");
}

TEST_F(CoreNavigation, TheCrashPageReloadsOnlyWebPages) {
  const auto now = CrashRecovery::Clock::now();
  backend_.urls[main_] = "javascript:alert(1)";
  for (int i = 0; i < 3; ++i) {
    core_.engine_event(main_, shell::ContentProcessEnded{}, now + std::chrono::seconds(i));
  }
  // The third end shows the crash page, but a javascript: address does not become its link; the
  // app's start address stands in.
  EXPECT_NE(backend_.host_page.find(R"(href="https://app.example.test/")"), std::string::npos);
}

TEST_F(CoreNavigation, IgnoresTheEndOfAWindowThatIsGone) {
  core_.engine_event(99, shell::ContentProcessEnded{}, CrashRecovery::Clock::now());
  EXPECT_TRUE(backend_.events.empty());
}

}  // namespace
}  // namespace mt
