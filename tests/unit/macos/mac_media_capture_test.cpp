#include "host/macos/mac_media_capture.h"

#include <gtest/gtest.h>

#include "shell/core.h"
#include "shell/media_capture.h"
#include "src/lib/permission_policy.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

using shell::CaptureType;
using shell::PermissionDecision;

TEST(MacCaptureDevices, ReadAsTheTypesOfTheNewerQuestion) {
  struct Case {
    std::uint64_t devices;
    CaptureType type;
  };
  const Case cases[] = {
      {kMacCaptureCamera, CaptureType::camera},
      {kMacCaptureMicrophone, CaptureType::microphone},
      {kMacCaptureCamera | kMacCaptureMicrophone, CaptureType::camera_and_microphone},
      {kMacCaptureDisplay, CaptureType::other},
      // The screen with sound is still the screen, never the microphone.
      {kMacCaptureDisplay | kMacCaptureMicrophone, CaptureType::other},
      {kMacCaptureDisplay | kMacCaptureCamera | kMacCaptureMicrophone, CaptureType::other},
      // A device added after this program was written, alone or beside a known one.
      {1U << 3U, CaptureType::other},
      {kMacCaptureCamera | (1U << 5U), CaptureType::other},
      {0, CaptureType::other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mac_capture_type(c.devices), c.type) << "devices " << c.devices;
  }
}

TEST(MacCaptureOrigin, IsTheTopDocumentsOriginOrNone) {
  const Origin app = mac_capture_origin("https://App.Example.test:443/desk?x=1#y");
  EXPECT_EQ(app.scheme, "https");
  EXPECT_EQ(app.host, "app.example.test");
  EXPECT_EQ(app.effective_port(), 443);
  for (const char* address : {"", "about:blank", "not an address", "/relative/path"}) {
    EXPECT_TRUE(mac_capture_origin(address).host.empty()) << address;
  }
}

// The whole road of a macOS 11 request, through the shell and the permission hook.
class MacCaptureRequest : public testing::Test {
 protected:
  void SetUp() override { core_.launch(); }

  PermissionDecision decide(std::uint64_t devices, const char* main_frame_url) {
    return core_.media_capture_request(1, mac_capture_type(devices),
                                       mac_capture_origin(main_frame_url));
  }

  test::FakeBackend backend_;
  shell::Core core_{shell::Builder::make_default().on_permission(&permission_hook),
                    test::test_settings(), backend_, test::test_key()};
};

TEST_F(MacCaptureRequest, GrantsTheWebApplicationsPagesAndNothingElse) {
  const std::uint64_t both = kMacCaptureCamera | kMacCaptureMicrophone;
  for (const std::uint64_t devices : {kMacCaptureCamera, kMacCaptureMicrophone, both}) {
    EXPECT_EQ(decide(devices, "https://app.example.test/verify"), PermissionDecision::grant);
    EXPECT_EQ(decide(devices, "https://evil.test/"), PermissionDecision::prompt);
    EXPECT_EQ(decide(devices, "https://app.example.test.evil.test/"), PermissionDecision::prompt);
    EXPECT_EQ(decide(devices, "about:blank"), PermissionDecision::prompt);
  }
  EXPECT_EQ(decide(kMacCaptureDisplay, "https://app.example.test/"), PermissionDecision::prompt);
}

}  // namespace
}  // namespace mt
