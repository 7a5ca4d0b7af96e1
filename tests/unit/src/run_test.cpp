#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "settings/settings_builder.h"
#include "src/lib/permission_policy.h"
#include "src/lib/startup.h"
#include "src/lib/zoom_policy.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

Result<void> shell_that_returns(shell::Builder /*builder*/, AppSettings /*settings*/) {
  return {};
}

StartupDeps working_deps() {
  return {.build_settings = [] { return test::test_settings(); },
          .start_thread = &start_named_thread,
          .run_shell = &shell_that_returns};
}

struct FailureCase {
  const char* name;
  std::function<void(StartupDeps&)> break_it;
  const char* stderr_pattern;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class StartupDeathTest : public testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(StartupDeathTest, EndsWithStatus101AndItsMessage) {
  StartupDeps deps = working_deps();
  GetParam().break_it(deps);
  EXPECT_EXIT(run_with(deps), testing::ExitedWithCode(101), GetParam().stderr_pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartupDeathTest,
    testing::Values(FailureCase{"thread_cannot_be_created",
                                [](StartupDeps& deps) {
                                  deps.start_thread = [](const ThreadSpec&, std::function<void()>) {
                                    return Result<ThreadJoiner>(Error{"no threads left"});
                                  };
                                },
                                "^thread 'main' failed: unable to create thread with 8MiB stack: "
                                "no threads left\n$"},
                    FailureCase{"record_construction_throws",
                                [](StartupDeps& deps) {
                                  deps.build_settings = []() -> AppSettings {
                                    throw std::runtime_error("out of settings");
                                  };
                                },
                                "^thread 'gen-app-context' failed: out of settings\n"
                                "generated application context panicked during creation\n$"},
                    FailureCase{"address_does_not_parse",
                                [](StartupDeps& deps) {
                                  deps.build_settings = [] {
                                    BuildInputs inputs = test::test_inputs();
                                    inputs.web_app_address = "app.example.test/ with spaces";
                                    return build_app_settings(inputs);
                                  };
                                },
                                "^thread 'gen-app-context' failed: the web application's address "
                                "\"app.example.test/ with spaces\" is not an absolute URL: [^\n]+\n"
                                "generated application context panicked during creation\n$"},
                    FailureCase{"shell_cannot_build_the_application",
                                [](StartupDeps& deps) {
                                  deps.run_shell = [](shell::Builder, AppSettings) {
                                    return Result<void>(Error{"cannot open a display"});
                                  };
                                },
                                "^thread 'main' failed: error while running Marvek Tolin desktop "
                                "application: cannot open a display\n$"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(Startup, BuildsTheRecordOnItsOwnThreadAndHandsItOver) {
  // What the start-up sequence handed over, captured by the stand-in shell below.
  struct HandOver {
    shell::SetupHook setup = nullptr;
    shell::PageLoadHook page_load = nullptr;
    shell::PermissionHook permission = nullptr;
    bool default_menu = false;
    std::size_t windows = 0;
    int calls = 0;
  } hand_over;

  StartupDeps deps = working_deps();
  ThreadSpec requested{"", 0};
  std::thread::id builder_thread;
  deps.build_settings = [&] {
    builder_thread = std::this_thread::get_id();
    return test::test_settings();
  };
  deps.start_thread = [&](const ThreadSpec& spec, std::function<void()> work) {
    requested = spec;
    return start_named_thread(spec, std::move(work));
  };
  deps.run_shell = [&](shell::Builder builder, AppSettings settings) {
    hand_over = {builder.setup_hook(),   builder.page_load_hook(),    builder.permission_hook(),
                 builder.default_menu(), settings.app.windows.size(), hand_over.calls + 1};
    return Result<void>();
  };

  run_with(deps);

  EXPECT_EQ(requested.name, "gen-app-context");
  EXPECT_EQ(requested.stack_size, 8'388'608U);
  EXPECT_NE(builder_thread, std::thread::id());
  EXPECT_NE(builder_thread, std::this_thread::get_id());
  EXPECT_EQ(hand_over.calls, 1);
  EXPECT_EQ(hand_over.setup, &zoom_setup_hook);
  EXPECT_EQ(hand_over.page_load, &zoom_page_load_hook);
  EXPECT_EQ(hand_over.permission, &permission_hook);
  EXPECT_TRUE(hand_over.default_menu);
  EXPECT_EQ(hand_over.windows, 1U);
}

TEST(NamedThread, RunsTheWorkUnderItsNameAndReportsHowItEnded) {
  std::string seen_name;
  auto joiner = start_named_thread({"gen-app-context", kContextStackSize}, [&] {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen_name = name;
  });
  ASSERT_TRUE(joiner.ok()) << joiner.error().message;
  EXPECT_TRUE(joiner.value()());
  EXPECT_EQ(seen_name, "gen-app-context");

  testing::internal::CaptureStderr();
  auto failing =
      start_named_thread({"worker", std::size_t{1} << 20}, [] { throw std::runtime_error("x"); });
  ASSERT_TRUE(failing.ok());
  EXPECT_FALSE(failing.value()());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "thread 'worker' failed: x\n");
}

TEST(NamedThread, ReportsTheSystemsRefusalOfAStackSize) {
  // A stack smaller than the system's minimum cannot be set.
  const auto refused = start_named_thread({"tiny", 1}, [] {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Invalid argument (error 22)");
}

}  // namespace
}  // namespace mt
