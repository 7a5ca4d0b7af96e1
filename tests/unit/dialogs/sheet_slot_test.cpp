// One sheet at a time on a window: page dialogs, the sign-in sheet and the file chooser share the
// slot, and whatever finds it held, or finds no window, is answered at once. On a made-up clock.

#include "host/dialogs/sheet_slot.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/dialogs/sign_in_methods.h"

namespace mt {
namespace {

using namespace std::chrono_literals;

constexpr auto page = SheetKind::page_dialog;
constexpr auto sign_in = SheetKind::sign_in;
constexpr auto files = SheetKind::file_chooser;
constexpr auto sheet = SheetDecision::sheet;
constexpr auto offer = SheetDecision::sheet_with_offer;
constexpr auto panel = SheetDecision::panel;
constexpr auto at_once = SheetDecision::answer_at_once;

// One step of a script, `after` the previous one: a request (with the decision expected), the end
// of the sheet that holds the slot, or a new document.
struct Step {
  enum Op { open, end, new_document } op;
  SheetKind kind = page;
  bool window = true;
  SheetDecision expected = sheet;
  SheetSlot::Clock::duration after = 5s;
};

Step ask(SheetKind kind, SheetDecision expected, SheetSlot::Clock::duration after = 5s) {
  return {Step::open, kind, true, expected, after};
}
Step ask_without_window(SheetKind kind, SheetDecision expected) {
  return {Step::open, kind, false, expected};
}
Step end(SheetSlot::Clock::duration after = 5s) {
  return {Step::end, page, true, sheet, after};
}

TEST(SheetSlot, HoldsOneSheetAtATimeAndAnswersTheRestAtOnce) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } scripts[] = {
      {"a page dialog, then another while the first is open",
       {ask(page, sheet), ask(page, at_once), end(), ask(page, sheet)}},
      {"the file chooser's sheet holds the slot against every kind",
       {ask(files, sheet), ask(page, at_once), ask(sign_in, at_once), ask(files, at_once), end(),
        ask(page, sheet)}},
      {"the sign-in sheet holds it too",
       {ask(sign_in, sheet), ask(files, at_once), ask(page, at_once), ask(sign_in, at_once), end(),
        ask(sign_in, sheet)}},
      {"a page dialog's sheet holds it against the file chooser and a sign-in",
       {ask(page, sheet), ask(files, at_once), ask(sign_in, at_once), end(), ask(files, sheet)}},
      {"no window: dialogs and sign-ins at once, the file chooser in a panel of its own",
       {ask_without_window(page, at_once), ask_without_window(sign_in, at_once),
        ask_without_window(files, panel), ask(page, at_once), ask_without_window(files, at_once),
        end(), ask(page, sheet)}},
      {"a new document leaves the open file chooser holding the slot",
       {ask(files, sheet), {Step::new_document}, ask(page, at_once), end(), ask(page, sheet)}},
      {"an end with nothing open changes nothing",
       {end(), ask(sign_in, sheet), ask(page, at_once)}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.name);
    SheetSlot slot;
    SheetSlot::Clock::time_point now{};
    int index = 0;
    for (const Step& step : script.steps) {
      now += step.after;
      switch (step.op) {
        case Step::open:
          EXPECT_EQ(slot.open(step.kind, step.window, now), step.expected) << "step " << index;
          break;
        case Step::end:
          slot.ended(now, false);
          break;
        case Step::new_document:
          slot.new_document();
          break;
      }
      ++index;
    }
  }
}

TEST(SheetSlot, PageDialogsFollowTheFloodRuleCountingThoseAnsweredAtOnce) {
  SheetSlot slot;
  SheetSlot::Clock::time_point now{};
  EXPECT_EQ(slot.open(page, true, now), sheet);
  slot.ended(now += 200ms, false);
  EXPECT_EQ(slot.open(files, true, now += 100ms), sheet);
  // Answered at once behind the file chooser, it is still the run's second dialog.
  EXPECT_EQ(slot.open(page, true, now += 100ms), at_once);
  slot.ended(now += 100ms, false);
  EXPECT_EQ(slot.open(page, true, now += 100ms), offer);
  slot.ended(now += 100ms, true);
  // Stopped: the page's dialogs are answered at once, a sign-in and the file chooser still show.
  EXPECT_EQ(slot.open(page, true, now += 5s), at_once);
  EXPECT_EQ(slot.open(sign_in, true, now += 5s), sheet);
  slot.ended(now += 1s, true);
  EXPECT_EQ(slot.open(files, true, now += 5s), sheet);
  slot.ended(now += 1s, false);
  EXPECT_EQ(slot.open(page, true, now += 5s), at_once);
  slot.new_document();
  EXPECT_EQ(slot.open(page, true, now += 5s), sheet);
}

TEST(SheetSlot, AnEndThatTakesTheOfferStopsOnlyAfterAPageDialog) {
  SheetSlot slot;
  SheetSlot::Clock::time_point now{};
  EXPECT_EQ(slot.open(sign_in, true, now), sheet);
  slot.ended(now += 1s, true);
  EXPECT_EQ(slot.open(page, true, now += 5s), sheet);
  EXPECT_TRUE(slot.held());
  slot.ended(now += 1s, false);
  EXPECT_FALSE(slot.held());
}

TEST(SignInMethods, OnlyUserNameAndPasswordMethodsGetTheSheet) {
  const struct {
    ChallengeMethod method;
    bool sheet;
  } cases[] = {
      {ChallengeMethod::basic, true},  {ChallengeMethod::digest, true},
      {ChallengeMethod::ntlm, true},   {ChallengeMethod::server_trust, false},
      {ChallengeMethod::other, false},
  };
  for (const auto& [method, sheet_expected] : cases) {
    EXPECT_EQ(asks_for_sign_in(method), sheet_expected) << static_cast<int>(method);
  }
}

}  // namespace
}  // namespace mt
