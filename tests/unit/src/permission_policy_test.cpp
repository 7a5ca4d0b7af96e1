#include "src/lib/permission_policy.h"

#include <gtest/gtest.h>

#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

using shell::PermissionAnswer;
using shell::PermissionKind;

class PermissionHook : public testing::Test {
 protected:
  PermissionAnswer ask(unsigned kind, const char* page) {
    const auto url = Url::parse_absolute(page);
    return permission_hook(shell::WebView(core_, 1, "main"), static_cast<PermissionKind>(kind),
                           url ? Origin::of(url.value()) : Origin{});
  }

  test::FakeBackend backend_;
  shell::Core core_{shell::Builder::make_default(), test::test_settings(), backend_,
                    test::test_key()};
};

TEST_F(PermissionHook, AllowsTheFirstThreeKindsToTheWebApplicationsOrigin) {
  // The unit tests' build compiles in https://app.example.test/ as the web application.
  for (unsigned kind = 0; kind <= 15; ++kind) {
    const PermissionAnswer expected = kind <= 2 ? PermissionAnswer::allow : PermissionAnswer::defer;
    EXPECT_EQ(ask(kind, "https://app.example.test/any/page"), expected) << "kind " << kind;
    EXPECT_EQ(ask(kind, "HTTPS://APP.EXAMPLE.TEST:443"), expected) << "kind " << kind;
  }
}

TEST_F(PermissionHook, LeavesEveryOtherOriginToTheDefault) {
  for (const char* page : {"https://app.example.test:8443/", "http://app.example.test/",
                           "https://app.example.test.evil.test/", "https://evil.test/", "null"}) {
    for (unsigned kind = 0; kind <= 15; ++kind) {
      EXPECT_EQ(ask(kind, page), PermissionAnswer::defer) << page << " kind " << kind;
    }
  }
}

TEST_F(PermissionHook, NeitherLooksAtNorNeedsTheWebView) {
  core_.launch();
  core_.window_destroyed(1);
  const auto events_before = backend_.events;
  EXPECT_EQ(ask(1, "https://app.example.test/"), PermissionAnswer::allow);
  EXPECT_EQ(backend_.events, events_before);
}

}  // namespace
}  // namespace mt
