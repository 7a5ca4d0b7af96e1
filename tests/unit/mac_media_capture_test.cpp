#include "host/mac_media_capture.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "shell/core.h"
#include "shell/media_capture.h"
#include "src/lib/permission_policy.h"
#include "test_settings.h"

namespace mt {
namespace {

using shell::CaptureType;
using shell::PermissionDecision;

TEST(MacCaptureDevices, ReadAsTheNumbersOfTheNewerQuestion) {
  struct Case {
    std::uint64_t devices;
    long number;
  };
  const Case cases[] = {
      {kMacCaptureCamera, 0},
      {kMacCaptureMicrophone, 1},
      {kMacCaptureCamera | kMacCaptureMicrophone, 2},
      {kMacCaptureDisplay, -1},
      // The screen with sound is still the screen, never the microphone.
      {kMacCaptureDisplay | kMacCaptureMicrophone, -1},
      {kMacCaptureDisplay | kMacCaptureCamera | kMacCaptureMicrophone, -1},
      // A device added after this program was written, alone or beside a known one.
      {1U << 3U, -1},
      {kMacCaptureCamera | (1U << 5U), -1},
      {0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mac_capture_type_number(c.devices), c.number) << "devices " << c.devices;
  }
  // The numbers mean what the newer question's numbers mean.
  EXPECT_EQ(shell::capture_type_of_number(mac_capture_type_number(kMacCaptureCamera)),
            CaptureType::camera);
  EXPECT_EQ(shell::capture_type_of_number(mac_capture_type_number(kMacCaptureMicrophone)),
            CaptureType::microphone);
  EXPECT_EQ(shell::capture_type_of_number(
                mac_capture_type_number(kMacCaptureCamera | kMacCaptureMicrophone)),
            CaptureType::camera_and_microphone);
  EXPECT_EQ(shell::capture_type_of_number(mac_capture_type_number(kMacCaptureDisplay)),
            CaptureType::other);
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
    return core_.media_capture_request(
        1, shell::capture_type_of_number(mac_capture_type_number(devices)),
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
