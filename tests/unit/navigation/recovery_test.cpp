/*
 * Tests Recovery, which is told of failures, crashes, wake-ups, arriving pages and the network's
 * return, and answers with a list of actions to carry out. State functions bring a fresh Recovery
 * to a known point, a table row applies one more input, and summary turns the actions into short
 * lines that are compared in order. Times are passed in as offsets from one fixed instant, so
 * delays and crash windows come out exact. Two further tests cover the silence after the crash
 * page and which failure reason counts as shown.
 */
#include "host/navigation/recovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mt {
namespace {

using namespace std::chrono_literals;
using Reason = LoadFailureReason;
using Clock = Recovery::Clock;

// The start address handed to Recovery. The inbox, drafts and send addresses share its host and
// kElsewhere does not, which decides whether a failed load is tried again.
const std::string kStart = "https://app.example.test/";
const std::string kInbox = "https://app.example.test/inbox";
const std::string kDrafts = "https://app.example.test/drafts";
const std::string kSend = "https://app.example.test/send";
const std::string kElsewhere = "https://elsewhere.example/page";

// A fixed instant, an hour past the clock's epoch, so results do not depend on when the test runs.
const Clock::time_point kT0 = Clock::time_point{} + 1h;

Clock::time_point at(Clock::duration since_t0) {
  return kT0 + since_t0;
}

Recovery fresh() {
  // The start address plays two parts in the tests below: it settles which failed addresses are
  // the window's own, and it is what the crash page reloads when the crashed page cannot be used.
  return Recovery("Marvek Tolin", Url::parse_absolute(kStart).value());
}

// Cuts out what stands between a marker and the next end character: with the marker data-seconds="
// and a page holding data-seconds="2", the result is 2. A missing marker gives "?", which shows up
// as a readable mismatch.
std::string between(const std::string& text, const std::string& before, char end) {
  const auto from = text.find(before);
  if (from == std::string::npos) {
    return "?";
  }
  const auto begin = from + before.size();
  // If the end character is missing, find returns npos and substr takes the rest of the text, so
  // this does not throw.
  return text.substr(begin, text.find(end, begin) - begin);
}

// What a failure page says, in the words of its heading.
std::string reason_of(const std::string& html) {
  // The headings are searched for as they stand, typographic apostrophes included, so a change of
  // wording in the page has to be made here as well.
  const struct {
    const char* heading;
    const char* reason;
  } reasons[] = {
      {"You’re offline", "offline"},
      {"Server not found", "not found"},
      {"The server isn’t answering", "no answer"},
      {"This connection is not secure", "not secure"},
      {"The page could not be loaded", "other"},
  };
  for (const auto& r : reasons) {
    if (html.find(r.heading) != std::string::npos) {
      return r.reason;
    }
  }
  return "?";
}

// Each action in a line: "failure page for <address>: <reason>[, retry in N s][, way back]",
// "crash page reloading <address>", "countdown N s", "load <address>", "reload",
// "wake in N ms", "no wake-up".
std::vector<std::string> summary(const RecoveryActions& actions) {
  std::vector<std::string> lines;
  for (const RecoveryAction& action : actions) {
    if (const auto* page = std::get_if<recovery::ShowPage>(&action)) {
      // Crash and failure pages arrive as the same action and are told apart by this wording. The
      // crash page has to be caught first, since it has none of the headings reason_of knows.
      if (page->html.find("stopped unexpectedly") != std::string::npos) {
        // The link and the address the page stands for are expected to agree; the second is added
        // to the line only when they differ, which then fails the row.
        const std::string reload = between(page->html, R"(id="reload" href=")", '"');
        lines.push_back("crash page reloading " + reload +
                        (reload == page->stands_for ? "" : " standing for " + page->stands_for));
        continue;
      }
      std::string line = "failure page for " + page->stands_for + ": " + reason_of(page->html);
      // The retry text is added only if the page carries the attribute, so a row without it also
      // proves that no countdown is shown.
      if (page->html.find("data-seconds") != std::string::npos) {
        line += ", retry in " + between(page->html, R"(data-seconds=")", '"') + " s";
      }
      if (page->html.find(">Back to ") != std::string::npos) {
        line += ", way back";
      }
      lines.push_back(line);
    } else if (const auto* script = std::get_if<recovery::RunScript>(&action)) {
      // A countdown is a script run in the failure page already on screen, which is updated
      // instead of being replaced.
      lines.push_back("countdown " + between(script->script, "dataset.seconds = '", '\'') + " s");
    } else if (const auto* load = std::get_if<recovery::Load>(&action)) {
      lines.push_back("load " + load->address);
    } else if (std::holds_alternative<recovery::Reload>(action)) {
      lines.emplace_back("reload");
    } else if (const auto* retry = std::get_if<recovery::ScheduleRetry>(&action)) {
      // An empty delay stands for calling off the wake-up, which is not the same as returning no
      // action. The count is printed as it is, so the ms label relies on the delay being held in
      // milliseconds.
      lines.push_back(retry->delay ? "wake in " + std::to_string(retry->delay->count()) + " ms"
                                   : "no wake-up");
    }
  }
  return lines;
}

// The states a window's recovery can be in, each reached from a fresh one.
using State = void (*)(Recovery&);

// Lets rows name the untouched state like the others.
void no_failure(Recovery& /*recovery*/) {}

// The inbox failed at T0: its page is shown and the next attempt is due at T0 + 2 s.
void failing_own(Recovery& r) {
  r.failed(kInbox, "GET", Reason::no_answer, "", kT0);
}

void failing_own_certificate(Recovery& r) {
  // Differs from failing_own in the reason alone, to show that shown_reason gives back the one it
  // was told.
  r.failed(kInbox, "GET", Reason::untrusted_certificate, "", kT0);
}

// The attempt at T0 + 2 s is under way.
void attempt_under_way(Recovery& r) {
  failing_own(r);
  // Exactly on time: at 1999 ms the answer would be another wake-up in 1 ms and no load. While
  // this attempt runs, a wake-up or the network's return starts no second one, until
  // LoadRetry::kStale has passed since T0 + 2 s. A load ending without a reason now counts as the
  // attempt failing, whereas before the attempt it changes nothing.
  r.retry_due(at(2s));
}

// The network came back at T0 + 5 s, and the attempt it started is under way.
void network_attempt_under_way(Recovery& r) {
  failing_own(r);
  // No wake-up was delivered at T0 + 2 s, so the attempt is still waiting and the network's return
  // starts it at once.
  r.network_back(at(5s));
}

// ... and failed at once.
void network_attempt_failed(Recovery& r) {
  network_attempt_under_way(r);
  // Fails 200 ms after it began, and the wait is 2 s again, up to T0 + 7.2 s. Until then the
  // network's return may start an attempt early, but not within a second of the last one begun so:
  // at 5999 ms nothing happens, at 6 s the inbox is loaded.
  r.failed(kInbox, "GET", Reason::no_answer, "", at(5200ms));
}

void failing_other_site(Recovery& r) {
  // An address on another host gets a failure page with a way back and no retry, so later wake-ups
  // and the network's return load nothing.
  r.failed(kElsewhere, "GET", Reason::host_not_found, "", kT0);
}

void failed_post(Recovery& r) {
  // On the window's own host, yet not retried, because of the method. An empty method is handled
  // like POST, while GET and HEAD are retried.
  r.failed(kSend, "POST", Reason::no_answer, "", kT0);
}

void page_arrived_after_failure(Recovery& r) {
  // The arriving page takes the failure page's place and calls off the wake-up that was due.
  failing_own(r);
  r.page_arrived();
}

void crashed_twice(Recovery& r) {
  // Each of these two ends is answered with a reload. A third at 2 s makes three within 30 s and
  // brings the crash page; at 30 s the first has just aged out, leaving two, and the answer is a
  // reload.
  r.content_process_ended(kInbox, kT0);
  r.content_process_ended(kInbox, at(1s));
}

void on_crash_page(Recovery& r) {
  crashed_twice(r);
  // The third end. The count is kept while the crash page is up, so if that page's process ends as
  // well, at 3 s, the crash page is shown again instead of a reload.
  r.content_process_ended(kInbox, at(2s));
}

// The crash page's Reload brought a page.
void reloaded_from_crash_page(Recovery& r) {
  on_crash_page(r);
  // An arriving page clears the count: the crash at 3 s is then a first one and is reloaded,
  // though three others lie within the last 30 s.
  r.page_arrived();
}

void failure_page_crashed(Recovery& r) {
  failing_own(r);
  // A crash under a failure page draws that page again instead of reloading, and the attempt stays
  // due at T0 + 2 s, hence 1 s from here. The end still counts towards the three.
  r.content_process_ended(kInbox, at(1s));
}

void failure_page_crashed_twice(Recovery& r) {
  failure_page_crashed(r);
  // Only 500 ms are left now. The page shows them rounded up as 1 s, while the wake-up keeps the
  // exact 500 ms.
  r.content_process_ended(kInbox, at(1500ms));
}

void failed_post_crashed_twice(Recovery& r) {
  // Leaves a post's failure page on screen with two ends counted, so the next one reaches the
  // crash page without any retry having been scheduled.
  failed_post(r);
  r.content_process_ended(kSend, at(1s));
  r.content_process_ended(kSend, at(1500ms));
}

// One line of the table: the state is reached, the input is applied, and the actions it returns
// must match the expected lines. The two names serve the failure message only.
struct Row {
  const char* state_name;
  State state;
  const char* input_name;
  // A plain function pointer, so the lambdas cannot capture; they use the constants and at() from
  // namespace scope.
  RecoveryActions (*input)(Recovery&);
  // Compared in order and in full. An empty list means the input must cause no action at all,
  // while "no wake-up" is an action that has to be there.
  std::vector<std::string> then;
};

// Built on the first call and handed out by reference after that. A new input or state should get
// a row for each pairing whose answer is not obvious, placed with the others of its state.
const std::vector<Row>& rows() {
  // Waits are counted from the time of the failure. The first failure of an address waits 2 s and
  // the next of the same address 4 s, so a second one at T0 + 1 s asks for 4000 ms. A different
  // address, or an attempt the network's return started, begins at 2 s again. If the reason is
  // unchanged the countdown is updated in place; a new reason draws the page anew.
  static const std::vector<Row> table = {
      // Nothing has failed.
      {"no failure",
       no_failure,
       "the inbox fails",
       [](Recovery& r) { return r.failed(kInbox, "GET", Reason::no_answer, "", kT0); },
       {"failure page for " + kInbox + ": no answer, retry in 2 s", "wake in 2000 ms"}},
      {"no failure",
       no_failure,
       "another site fails",
       [](Recovery& r) { return r.failed(kElsewhere, "GET", Reason::host_not_found, "", kT0); },
       {"failure page for " + kElsewhere + ": not found, way back", "no wake-up"}},
      {"no failure",
       no_failure,
       "a form's post fails",
       [](Recovery& r) { return r.failed(kSend, "POST", Reason::no_answer, "", kT0); },
       {"failure page for " + kSend + ": no answer, way back", "no wake-up"}},
      {"no failure",
       no_failure,
       "a load whose method the engine did not say fails",
       [](Recovery& r) { return r.failed(kSend, "", Reason::no_answer, "", kT0); },
       {"failure page for " + kSend + ": no answer, way back", "no wake-up"}},
      {"no failure",
       no_failure,
       "a HEAD fails",
       [](Recovery& r) { return r.failed(kInbox, "HEAD", Reason::offline, "", kT0); },
       {"failure page for " + kInbox + ": offline, retry in 2 s", "wake in 2000 ms"}},
      {"no failure",
       no_failure,
       "a mailto: address fails",
       [](Recovery& r) {
         // Not a page the host could show as failed or load again, so nothing on screen changes
         // and no wake-up is set or called off. The next row expects the same of text that does
         // not parse as an address.
         return r.failed("mailto:someone@example.test", "GET", Reason::other, "", kT0);
       },
       {}},
      {"no failure",
       no_failure,
       "something that is no address fails",
       [](Recovery& r) { return r.failed("not an address", "GET", Reason::other, "", kT0); },
       {}},
      {"no failure",
       no_failure,
       "a load ends without a reason",
       [](Recovery& r) { return r.ended(kT0); },
       {}},
      {"no failure",
       no_failure,
       "a page arrives",
       [](Recovery& r) { return r.page_arrived(); },
       {}},
      {"no failure",
       no_failure,
       "the content process ends",
       [](Recovery& r) { return r.content_process_ended(kInbox, kT0); },
       {"reload"}},
      {"no failure",
       no_failure,
       "a stray wake-up",
       [](Recovery& r) { return r.retry_due(at(1h)); },
       {"no wake-up"}},
      {"no failure",
       no_failure,
       "the network is back",
       [](Recovery& r) { return r.network_back(kT0); },
       {}},

      // The inbox failed at T0; the next attempt is due at T0 + 2 s.
      {"failing own",
       failing_own,
       "woken early",
       [](Recovery& r) { return r.retry_due(at(1999ms)); },
       {"wake in 1 ms"}},
      {"failing own",
       failing_own,
       "woken on time",
       [](Recovery& r) { return r.retry_due(at(2s)); },
       {"load " + kInbox, "no wake-up"}},
      {"failing own",
       failing_own,
       "the network is back",
       [](Recovery& r) { return r.network_back(at(500ms)); },
       {"load " + kInbox, "no wake-up"}},
      {"failing own",
       failing_own,
       "the inbox fails again the same way",
       [](Recovery& r) { return r.failed(kInbox, "GET", Reason::no_answer, "", at(1s)); },
       {"countdown 4 s", "wake in 4000 ms"}},
      {"failing own",
       failing_own,
       "the inbox fails again another way",
       [](Recovery& r) { return r.failed(kInbox, "GET", Reason::host_not_found, "", at(1s)); },
       {"failure page for " + kInbox + ": not found, retry in 4 s", "wake in 4000 ms"}},
      {"failing own",
       failing_own,
       "another address of its own fails",
       [](Recovery& r) { return r.failed(kDrafts, "GET", Reason::no_answer, "", at(1s)); },
       {"failure page for " + kDrafts + ": no answer, retry in 2 s", "wake in 2000 ms"}},
      {"failing own",
       failing_own,
       "a load ends without a reason while an attempt is due",
       [](Recovery& r) { return r.ended(at(1s)); },
       {}},
      {"failing own",
       failing_own,
       "a page arrives",
       [](Recovery& r) { return r.page_arrived(); },
       {"no wake-up"}},
      {"failing own",
       failing_own,
       "the content process ends",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(1s)); },
       {"failure page for " + kInbox + ": no answer, retry in 1 s", "wake in 1000 ms"}},

      // The attempt made at T0 + 2 s is under way.
      {"attempt under way",
       attempt_under_way,
       "it ends without a reason",
       [](Recovery& r) { return r.ended(at(3s)); },
       {"countdown 4 s", "wake in 4000 ms"}},
      {"attempt under way",
       attempt_under_way,
       "it fails the same way",
       [](Recovery& r) { return r.failed(kInbox, "GET", Reason::no_answer, "", at(3s)); },
       {"countdown 4 s", "wake in 4000 ms"}},
      {"attempt under way",
       attempt_under_way,
       "the network is back at once",
       [](Recovery& r) { return r.network_back(at(2500ms)); },
       {}},
      {"attempt under way",
       attempt_under_way,
       "the network is back while it hangs",
       [](Recovery& r) { return r.network_back(at(20s)); },
       {}},
      {"attempt under way",
       attempt_under_way,
       "the network is back once it is stale",
       [](Recovery& r) { return r.network_back(at(2s) + LoadRetry::kStale); },
       {"load " + kInbox, "no wake-up"}},
      {"attempt under way",
       attempt_under_way,
       "a stray wake-up",
       [](Recovery& r) { return r.retry_due(at(10s)); },
       {"no wake-up"}},
      {"attempt under way",
       attempt_under_way,
       "the page arrives",
       [](Recovery& r) { return r.page_arrived(); },
       {"no wake-up"}},
      {"attempt under way",
       attempt_under_way,
       "the content process ends",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(3s)); },
       {"failure page for " + kInbox + ": no answer, retry in 4 s", "wake in 4000 ms"}},

      // The network came back at T0 + 5 s.
      {"network's attempt under way",
       network_attempt_under_way,
       "it fails: the backoff is afresh",
       [](Recovery& r) { return r.failed(kInbox, "GET", Reason::no_answer, "", at(5200ms)); },
       {"countdown 2 s", "wake in 2000 ms"}},
      {"network's attempt failed",
       network_attempt_failed,
       "the network is back within a second",
       [](Recovery& r) { return r.network_back(at(5999ms)); },
       {}},
      {"network's attempt failed",
       network_attempt_failed,
       "the network is back a second on",
       [](Recovery& r) { return r.network_back(at(6s)); },
       {"load " + kInbox, "no wake-up"}},

      // Another site is not the host's to keep calling.
      {"failing other site",
       failing_other_site,
       "woken",
       [](Recovery& r) { return r.retry_due(at(1h)); },
       {"no wake-up"}},
      {"failing other site",
       failing_other_site,
       "the network is back",
       [](Recovery& r) { return r.network_back(at(5s)); },
       {}},
      {"failing other site",
       failing_other_site,
       "a load ends without a reason",
       [](Recovery& r) { return r.ended(at(1s)); },
       {}},
      {"failing other site",
       failing_other_site,
       "the content process ends",
       [](Recovery& r) { return r.content_process_ended(kElsewhere, at(1s)); },
       {"failure page for " + kElsewhere + ": not found, way back", "no wake-up"}},
      {"failing other site",
       failing_other_site,
       "a page arrives",
       [](Recovery& r) { return r.page_arrived(); },
       {"no wake-up"}},

      // What a form sent is never sent again unasked.
      {"failed post",
       failed_post,
       "woken",
       [](Recovery& r) { return r.retry_due(at(1h)); },
       {"no wake-up"}},
      {"failed post",
       failed_post,
       "the network is back",
       [](Recovery& r) { return r.network_back(at(5s)); },
       {}},
      {"failed post",
       failed_post,
       "a load ends without a reason",
       [](Recovery& r) { return r.ended(at(1s)); },
       {}},

      // Crashes: reloaded until three within 30 s.
      {"crashed twice",
       crashed_twice,
       "a third crash",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(2s)); },
       {"crash page reloading " + kInbox}},
      {"crashed twice",
       crashed_twice,
       "a third crash once the first is 30 s old",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(30s)); },
       {"reload"}},
      {"crashed twice",
       crashed_twice,
       "a third crash on no web page",
       [](Recovery& r) { return r.content_process_ended("javascript:alert(1)", at(2s)); },
       {"crash page reloading " + kStart}},
      {"crashed twice",
       crashed_twice,
       "a third crash where the engine names no page",
       [](Recovery& r) { return r.content_process_ended(std::nullopt, at(2s)); },
       {"crash page reloading " + kStart}},
      {"on the crash page",
       on_crash_page,
       "it crashes too",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(3s)); },
       {"crash page reloading " + kInbox}},
      {"on the crash page",
       on_crash_page,
       "woken",
       [](Recovery& r) { return r.retry_due(at(1h)); },
       {"no wake-up"}},
      {"reloaded from the crash page",
       reloaded_from_crash_page,
       "a crash",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(3s)); },
       {"reload"}},

      // The failure page's process ended: the page is drawn again and the schedule kept.
      {"failure page crashed",
       failure_page_crashed,
       "it crashes again",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(1500ms)); },
       {"failure page for " + kInbox + ": no answer, retry in 1 s", "wake in 500 ms"}},
      {"failure page crashed",
       failure_page_crashed,
       "woken on time",
       [](Recovery& r) { return r.retry_due(at(2s)); },
       {"load " + kInbox, "no wake-up"}},
      {"failure page crashed twice",
       failure_page_crashed_twice,
       "a third crash",
       [](Recovery& r) { return r.content_process_ended(kInbox, at(1800ms)); },
       {"no wake-up", "crash page reloading " + kInbox}},
      {"failed post crashed twice",
       failed_post_crashed_twice,
       "a third crash",
       [](Recovery& r) { return r.content_process_ended(kSend, at(1800ms)); },
       {"no wake-up", "crash page reloading " + kStart}},
  };
  // The last rows join both mechanisms: ends at 1, 1.5 and 1.8 s are three within 30 s, so the
  // crash page takes over from the failure page, and the wake-up is called off before it is shown.
  // After a failed post its link leads to the start address, not to the one the form was sent to.
  return table;
}

TEST(Recovery, WhatFollowsEachInputInEachState) {
  for (const Row& row : rows()) {
    Recovery recovery = fresh();
    // What the state's own inputs answer is dropped; only the actions of the row's input are
    // compared.
    row.state(recovery);
    EXPECT_EQ(summary(row.input(recovery)), row.then)
        << row.state_name << ", then " << row.input_name;
  }
}

// After the crash page, nothing is retried: the person has the Reload button.
TEST(Recovery, TheCrashPageEndsTheAttempts) {
  Recovery recovery = fresh();
  failure_page_crashed_twice(recovery);
  // The third end within 30 s puts up the crash page while the retry of the inbox was still due at
  // T0 + 2 s.
  recovery.content_process_ended(kInbox, at(1800ms));
  EXPECT_EQ(summary(recovery.ended(at(2s))), std::vector<std::string>{});
  // An hour on, so neither the one-second spacing of network attempts nor a stale attempt can be
  // what decides the answer.
  EXPECT_EQ(summary(recovery.network_back(at(1h))), std::vector<std::string>{});
  // A late wake-up is still answered, with the order to set no further one.
  EXPECT_EQ(summary(recovery.retry_due(at(1h))), std::vector<std::string>{"no wake-up"});
}

TEST(Recovery, TheReasonShownIsThatOfTheFailurePageOnScreenForItsAddress) {
  const struct {
    const char* state_name;
    State state;
    std::string address;
    // Empty when no failure page for that address is on screen. The reason belongs to one address,
    // so after the inbox failed, asking about the drafts gives nothing. It outlasts the start of a
    // new attempt and a redraw after a crash, since the failure page is still what the person
    // sees, and it goes once a page arrives.
    std::optional<Reason> shown;
  } cases[] = {
      {"no failure", no_failure, kInbox, std::nullopt},
      {"failing own", failing_own, kInbox, Reason::no_answer},
      {"failing own", failing_own, kDrafts, std::nullopt},
      {"failing own certificate", failing_own_certificate, kInbox, Reason::untrusted_certificate},
      {"failing other site", failing_other_site, kElsewhere, Reason::host_not_found},
      {"page arrived after failure", page_arrived_after_failure, kInbox, std::nullopt},
      {"attempt under way", attempt_under_way, kInbox, Reason::no_answer},
      {"failure page crashed", failure_page_crashed, kInbox, Reason::no_answer},
      {"failure page crashed into the crash page",
       [](Recovery& r) {
         failure_page_crashed_twice(r);
         // The third end replaces the failure page with the crash page, which shows no load
         // failure, so the reason is gone.
         r.content_process_ended(kInbox, at(1800ms));
       },
       kInbox, std::nullopt},
  };
  for (const auto& c : cases) {
    Recovery recovery = fresh();
    c.state(recovery);
    // The address is printed along with the state, because "failing own" appears twice and the
    // state's name alone would not tell the cases apart.
    EXPECT_EQ(recovery.shown_reason(c.address), c.shown) << c.state_name << ", " << c.address;
  }
}

}  // namespace
}  // namespace mt
