// The page's dialogs: the rule that keeps a page from trapping the person in them, on a made-up
// clock, the line that names who asks, and the other words the dialogs and questions show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/url.h"
#include "host/dialogs/dialog_flood.h"
#include "host/dialogs/dialog_texts.h"

namespace mt {
namespace {

using namespace std::chrono_literals;
using Treatment = DialogFlood::Treatment;

// One dialog of a script: it opens `gap` after the previous one closed (or after the start), stays
// open `open_for`, and the person takes the offer when `stop` says so.
struct Step {
  DialogFlood::Clock::duration gap;
  DialogFlood::Clock::duration open_for;
  bool stop;
  // For a step expected to be answered at once, `open_for` and `stop` have no effect, because
  // `play` reports no close for it.
  Treatment expected;
};

// Gives one treatment per step, in order. The clock is the caller's and is moved forward in place,
// so each `gap` counts from the moment the previous dialog closed.
std::vector<Treatment> play(DialogFlood& flood, const std::vector<Step>& steps,
                            DialogFlood::Clock::time_point& now) {
  std::vector<Treatment> seen;
  for (const Step& step : steps) {
    now += step.gap;
    const Treatment treatment = flood.opening(now);
    seen.push_back(treatment);
    // A dialog answered at once never opens, so no time passes for it and no close is reported to
    // `flood`.
    if (treatment != Treatment::answer_at_once) {
      now += step.open_for;
      flood.closed(now, step.stop);
    }
  }
  return seen;
}

TEST(DialogFlood, OffersToStopAQuickRunAndStopsOnlyWhenAsked) {
  // The two gaps 1001ms and 1000ms pin the limit from both sides: a dialog 1001ms after the last
  // close starts a new run, while one at exactly 1000ms still belongs to the old run.
  const Step show_slow{1001ms, 5s, false, Treatment::show};
  const Step quick{300ms, 5s, false, Treatment::show};
  const Step quick_offer{1000ms, 200ms, false, Treatment::show_with_offer};
  const Step quick_offer_taken{10ms, 1s, true, Treatment::show_with_offer};
  const Step at_once{0ms, 0ms, false, Treatment::answer_at_once};
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"dialogs spaced by more than the gap are never stopped",
       {show_slow, show_slow, show_slow, show_slow, show_slow, show_slow}},
      // The person may read each one for long: only the page's haste after a close counts.
      {"the third of a run is offered the stop",
       {show_slow, quick, quick_offer, quick_offer, quick_offer}},
      {"a slow one starts a new run", {quick, quick, quick_offer, show_slow, quick, quick_offer}},
      {"taking the offer answers every later dialog at once",
       {quick,
        quick,
        quick_offer_taken,
        at_once,
        at_once,
        {1h, 0ms, false, Treatment::answer_at_once}}},
  };
  // Each script gets a fresh `flood`, so no run carries over. In "a slow one starts a new run",
  // the third dialog is offered the stop, the slow fourth counts as the first of a new run, the
  // fifth as its second, and the sixth is offered the stop again.
  for (const auto& [name, steps] : cases) {
    SCOPED_TRACE(name);
    DialogFlood flood;
    auto now = DialogFlood::Clock::time_point{} + 1h;
    std::vector<Treatment> expected;
    expected.reserve(steps.size());
    for (const Step& step : steps) {
      expected.push_back(step.expected);
    }
    // Comparing whole sequences also shows what followed a wrong treatment, which matters because
    // each treatment depends on the dialogs before it.
    EXPECT_EQ(play(flood, steps, now), expected);
  }
}

TEST(DialogFlood, ANewDocumentStartsAfresh) {
  DialogFlood flood;
  auto now = DialogFlood::Clock::time_point{} + 1h;
  // Each dialog opens at the very instant the previous one closed, so all three form one run. The
  // third (`i == 2`) is the one that carries the offer, and its close takes it.
  for (int i = 0; i < 3; ++i) {
    flood.opening(now);
    now += 100ms;
    flood.closed(now, i == 2);
  }
  EXPECT_TRUE(flood.stopped());
  EXPECT_EQ(flood.opening(now), Treatment::answer_at_once);
  flood.new_document();
  EXPECT_FALSE(flood.stopped());
  // Its first dialogs are shown even right after the last one of the old document closed.
  EXPECT_EQ(flood.opening(now), Treatment::show);
  // The next dialog again opens with no gap, yet is plainly shown: it is the second of the new
  // document's run. Had the old count survived, it would not be.
  flood.closed(now, false);
  EXPECT_EQ(flood.opening(now), Treatment::show);
}

TEST(DialogFlood, ADialogWhoseCloseWasNotReportedCountsAsClosedWhenTheNextOpens) {
  DialogFlood flood;
  auto now = DialogFlood::Clock::time_point{} + 1h;
  EXPECT_EQ(flood.opening(now), Treatment::show);
  now += 10s;
  EXPECT_EQ(flood.opening(now), Treatment::show);
  // The first dialog counts as closed when the second opens, not when it opened itself 10s
  // earlier. The second therefore follows with a gap of zero and joins the run, which makes this
  // one the third and brings the offer.
  EXPECT_EQ(flood.opening(now), Treatment::show_with_offer);
  flood.closed(now, false);
  // A report for a dialog that is not open, such as one answered at once, changes nothing.
  flood.closed(now, true);
  EXPECT_FALSE(flood.stopped());
}

// All three kinds share one answer: not accepted, and no text. For a prompt the missing text is
// distinct from an empty text that a person confirmed.
TEST(DialogFlood, AStoppedPageGetsNoAndNull) {
  EXPECT_EQ(at_once_answer(DialogKind::alert), (DialogAnswer{false, std::nullopt}));
  EXPECT_EQ(at_once_answer(DialogKind::confirm), (DialogAnswer{false, std::nullopt}));
  EXPECT_EQ(at_once_answer(DialogKind::prompt), (DialogAnswer{false, std::nullopt}));
}

TEST(DialogSiteLine, NamesTheAskingFramesSite) {
  // A frame gets the application's name only when scheme, host and port all match this origin. The
  // same host on port 8443 or over http is named by its address instead, and so is a longer host
  // that merely begins with the application's.
  const Origin application = Origin::of(Url::parse_absolute("https://app.example.com/").value());
  // Parsing drops what must not reach the line: the path and query, the default port 443, the
  // capitals in the host, and the user part in front of `evil.example`.
  const auto origin = [](const char* address) {
    return Origin::of(Url::parse_absolute(address).value());
  };
  const struct {
    Origin frame;
    std::string expected;
  } cases[] = {
      {application, "Marvek Tolin (app.example.com) says:"},
      {origin("https://APP.example.com:443/a/b?c"), "Marvek Tolin (app.example.com) says:"},
      {origin("https://app.example.com:8443/"), "app.example.com:8443 says:"},
      {origin("http://app.example.com/"), "http://app.example.com says:"},
      {origin("https://app.example.com.other.example/"), "app.example.com.other.example says:"},
      {origin("https://user@evil.example/"), "evil.example says:"},
      {origin("https://[::1]:9443/"), "[::1]:9443 says:"},
      {Origin{}, "A page with no address says:"},
      {origin_of_parts("https", "", 0), "A page with no address says:"},
  };
  for (const auto& [frame, expected] : cases) {
    EXPECT_EQ(dialog_site_line(frame, application, "Marvek Tolin"), expected) << expected;
  }
  // The application's own line keeps a port that is not the default one, here 8443.
  const Origin local = origin("https://localhost:8443/");
  EXPECT_EQ(dialog_site_line(local, local, "Marvek Tolin"), "Marvek Tolin (localhost:8443) says:");
}

TEST(SignInTexts, NameTheHostTheRealmAndAFailedAttempt) {
  const struct {
    const char* realm = nullptr;
    // Any count above zero adds the same sentence, and the number itself is not shown: 1 and 2
    // read alike.
    long failures = 0;
    // Only the heading and the detail vary by case, so only they are filled in. An empty realm
    // leaves out the server's line together with the line break before it.
    SignInTexts expected;
  } cases[] = {
      {"Records", 0, {"Sign in to app.example.com", "The server says: \u201CRecords\u201D"}},
      {"", 0, {"Sign in to app.example.com", ""}},
      {"Records",
       2,
       {"Sign in to app.example.com",
        "The user name or password was not accepted. Try again.\n"
        "The server says: \u201CRecords\u201D"}},
      {"",
       1,
       {"Sign in to app.example.com", "The user name or password was not accepted. Try again."}},
  };
  for (const auto& [realm, failures, expected] : cases) {
    const SignInTexts texts = sign_in_texts("app.example.com", realm, failures);
    EXPECT_EQ(texts.heading, expected.heading);
    EXPECT_EQ(texts.detail, expected.detail) << realm << failures;
    EXPECT_EQ(texts.button, "Sign in");
    EXPECT_EQ(texts.user_name, "User name");
    EXPECT_EQ(texts.password, "Password");
  }
}

TEST(CaptureQuestion, AsksInPlainWords) {
  // The question spells out scheme, host and port, unlike the dialogs' line, which leaves out
  // https.
  const Origin origin{"https", "other.example", 8443};
  EXPECT_EQ(capture_question(origin, CaptureType::camera_and_microphone),
            "Allow https://other.example:8443 to use your camera and microphone?");
  EXPECT_EQ(capture_question(origin, CaptureType::camera),
            "Allow https://other.example:8443 to use your camera?");
  EXPECT_EQ(capture_question(origin, CaptureType::microphone),
            "Allow https://other.example:8443 to use your microphone?");
  EXPECT_EQ(capture_question(origin, CaptureType::other),
            "Allow https://other.example:8443 to use a capture device?");
}

// The first argument makes the title plural and the second turns files into folders, so the two
// combine freely.
TEST(FileChooserTitle, SaysWhatTheFieldTakes) {
  EXPECT_EQ(file_chooser_title(file_chooser_options(false, false)), "Choose a File");
  EXPECT_EQ(file_chooser_title(file_chooser_options(true, false)), "Choose Files");
  EXPECT_EQ(file_chooser_title(file_chooser_options(false, true)), "Choose a Folder");
  EXPECT_EQ(file_chooser_title(file_chooser_options(true, true)), "Choose Folders");
}

// Spaces around the name are trimmed, and an empty name leaves no trailing space after "About".
TEST(AboutWindowTitle, ReadsAsTheMenuItem) {
  EXPECT_EQ(about_window_title("Marvek Tolin"), "About Marvek Tolin");
  EXPECT_EQ(about_window_title("  Marvek Tolin "), "About Marvek Tolin");
  EXPECT_EQ(about_window_title(""), "About");
}

}  // namespace
}  // namespace mt
