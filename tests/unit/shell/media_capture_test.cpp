/*
 * Follows a page's request for camera or microphone from the engine to the answer. The engine's
 * number or its device flags become a CaptureType, which names the kinds to ask about; the
 * permission hook answers for each kind, and decide joins the answers into one decision. The first
 * tests check these steps as plain functions. The later ones send whole requests through Core,
 * with a hook whose answers and call log sit in a global because it is a plain function.
 */
#include "shell/media_capture.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt::shell {
namespace {

using Answer = PermissionAnswer;
using Decision = PermissionDecision;
using Kind = PermissionKind;

TEST(MediaCapture, NamesTheKindsOfEachCaptureTypeInAskingOrder) {
  const struct {
    CaptureType type;
    std::vector<Kind> kinds;
  } cases[] = {
      {CaptureType::camera, {Kind::camera}},
      {CaptureType::microphone, {Kind::microphone}},
      {CaptureType::camera_and_microphone, {Kind::microphone, Kind::camera}},
      {CaptureType::other, {Kind::other}},
      {static_cast<CaptureType>(7), {Kind::other}},
  };
  // The last row's 7 matches no named type and must fall back to other instead of yielding an
  // empty list. The order within a list matters too, as the hook is asked in that order.
  for (const auto& c : cases) {
    const auto kinds = kinds_for_capture(c.type);
    EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.end()), c.kinds) << static_cast<int>(c.type);
  }
  // The numeric values and the one-byte sizes are part of what is promised, so inserting or
  // reordering enumerators in a way that shifts them fails here.
  EXPECT_EQ(static_cast<unsigned>(Kind::microphone), 0U);
  EXPECT_EQ(static_cast<unsigned>(Kind::camera), 1U);
  EXPECT_EQ(static_cast<unsigned>(Kind::other), 15U);
  EXPECT_EQ(static_cast<unsigned>(Answer::defer), 2U);
  EXPECT_EQ(sizeof(Kind), 1U);
  EXPECT_EQ(sizeof(Answer), 1U);
}

TEST(MediaCapture, TellsTheTypeFromTheRequestedDevices) {
  const struct {
    bool audio;
    bool video;
    bool display;
    CaptureType type;
  } cases[] = {
      {true, true, false, CaptureType::camera_and_microphone},
      {false, true, false, CaptureType::camera},
      {true, false, false, CaptureType::microphone},
      {false, false, false, CaptureType::other},
      // The screen, with or without its sound, is neither camera nor microphone.
      {false, true, true, CaptureType::other},
      {true, true, true, CaptureType::other},
      {true, false, true, CaptureType::other},
      {false, false, true, CaptureType::other},
  };
  for (const auto& c : cases) {
    // The display flag outranks the other two: with it set, even audio and video together give
    // other, and without it the pair of flags decides.
    EXPECT_EQ(capture_type(c.audio, c.video, c.display), c.type) << c.audio << c.video << c.display;
  }
}

TEST(MediaCapture, TellsTheTypeFromTheEnginesNumber) {
  EXPECT_EQ(capture_type_of_number(0), CaptureType::camera);
  EXPECT_EQ(capture_type_of_number(1), CaptureType::microphone);
  EXPECT_EQ(capture_type_of_number(2), CaptureType::camera_and_microphone);
  // A number outside 0 to 2, negative ones included, is mapped to other and not cast to a type
  // that does not exist.
  EXPECT_EQ(capture_type_of_number(3), CaptureType::other);
  EXPECT_EQ(capture_type_of_number(-1), CaptureType::other);
}

TEST(MediaCapture, DecidesASingleKindByItsAnswer) {
  EXPECT_EQ(decide(std::vector{Answer::allow}), Decision::grant);
  EXPECT_EQ(decide(std::vector{Answer::deny}), Decision::deny);
  EXPECT_EQ(decide(std::vector{Answer::defer}), Decision::prompt);
}

TEST(MediaCapture, DecidesBothKindsTogether) {
  // All nine pairs are listed. A denial wins over everything, then a deferral, and only two
  // allowances grant: defer with deny gives deny, while defer with allow gives prompt.
  const struct {
    Answer microphone;
    Answer camera;
    Decision decision;
  } pairs[] = {
      {Answer::allow, Answer::allow, Decision::grant},
      {Answer::allow, Answer::deny, Decision::deny},
      {Answer::allow, Answer::defer, Decision::prompt},
      {Answer::deny, Answer::allow, Decision::deny},
      {Answer::deny, Answer::deny, Decision::deny},
      {Answer::deny, Answer::defer, Decision::deny},
      {Answer::defer, Answer::allow, Decision::prompt},
      {Answer::defer, Answer::deny, Decision::deny},
      {Answer::defer, Answer::defer, Decision::prompt},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(decide(std::vector{p.microphone, p.camera}), p.decision)
        << static_cast<int>(p.microphone) << "," << static_cast<int>(p.camera);
  }
}

// The hook's calls, and the answers it gives, are set by each test.
struct HookScript {
  // One entry for each question asked, pairing the kind with the web view's label and the origin's
  // text, so order and repeats both show.
  std::vector<std::pair<Kind, std::string>> calls;
  Answer microphone = Answer::allow;
  Answer camera = Answer::allow;
} g_script;

Answer scripted_hook(WebView webview, Kind kind, const Origin& origin) {
  g_script.calls.emplace_back(kind, webview.label() + " " + origin.text());
  // Any kind other than the microphone gets the camera's answer.
  return kind == Kind::microphone ? g_script.microphone : g_script.camera;
}

class MediaCaptureRequest : public testing::Test {
 protected:
  void SetUp() override {
    // Clears the calls and puts both answers back to allow, so a test sets only the answer it
    // wants to differ. The launch then creates window 1, which the requests name.
    g_script = {};
    core_.launch();
  }

  test::FakeBackend backend_;
  Core core_{Builder::make_default().on_permission(&scripted_hook), test::test_settings(), backend_,
             test::test_key()};
  const Origin origin_{"https", "app.example.test", std::nullopt};
};

TEST_F(MediaCaptureRequest, AsksForTheMicrophoneThenTheCameraEvenAfterADenial) {
  // The first answer already settles the outcome as deny, yet the camera must still be asked
  // about: the hook sees every kind of a request, without a short cut.
  g_script.microphone = Answer::deny;
  EXPECT_EQ(core_.media_capture_request(1, CaptureType::camera_and_microphone, origin_),
            Decision::deny);
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::microphone, "main https://app.example.test"},
      {Kind::camera, "main https://app.example.test"}};
  EXPECT_EQ(g_script.calls, expected);
}

TEST_F(MediaCaptureRequest, DecidesEveryRequestAfresh) {
  EXPECT_EQ(core_.media_capture_request(1, CaptureType::camera, origin_), Decision::grant);
  // The same window, type and origin get a new result once the script changes, and the log holds
  // two calls, so no earlier answer is reused.
  g_script.camera = Answer::defer;
  EXPECT_EQ(core_.media_capture_request(1, CaptureType::camera, origin_), Decision::prompt);
  EXPECT_EQ(g_script.calls.size(), 2U);
}

TEST_F(MediaCaptureRequest, LeavesItToTheUserWhenTheWebViewIsGone) {
  // Id 1 no longer leads to a web view to hand to the hook, so the hook is not called and the
  // result is a prompt, neither a grant nor a denial.
  core_.window_destroyed(1);
  EXPECT_EQ(core_.media_capture_request(1, CaptureType::camera_and_microphone, origin_),
            Decision::prompt);
  EXPECT_TRUE(g_script.calls.empty());
}

TEST(MediaCaptureWithoutHook, LeavesItToTheUser) {
  test::FakeBackend backend;
  Core core(Builder::make_default(), test::test_settings(), backend, test::test_key());
  core.launch();
  // A missing hook counts as defer for a single kind, which decide turns into a prompt for the
  // whole request below.
  EXPECT_EQ(core.permission_answer("main", Kind::camera, Origin{"https", "app.example.test", {}}),
            Answer::defer);
  EXPECT_EQ(core.media_capture_request(1, CaptureType::microphone, Origin{}), Decision::prompt);
}

}  // namespace
}  // namespace mt::shell
