#include "host/navigation/load_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/navigation/crash_recovery.h"
#include "host/navigation/load_progress.h"
#include "host/navigation/load_retry.h"
#include "host/navigation/navigation_methods.h"
#include "host/pages/failure_page.h"
#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

using namespace std::chrono_literals;
using Reason = LoadFailureReason;
using Clock = LoadRetry::Clock;

// One row of the classification tables: an error as the engine reports it, whether the network is
// up, and the reason expected. The rows use positional initialisers, so the order of the fields
// matters.
struct Case {
  const char* domain = nullptr;
  long code = 0;
  bool network = false;
  // Empty means that the error is no failure to explain to the user, which differs from
  // Reason::other, where a page with a general text is still due.
  std::optional<Reason> reason;
};

// The same code can give two reasons, because the state of the network is weighed as well: code 38
// is no_answer with the network up and offline with it down. An unknown domain still counts as a
// failure and falls to other.
TEST(LoadFailure, ReadsTheLinuxEnginesErrors) {
  const Case cases[] = {
      {"g-io-error-quark", 39, true, Reason::no_answer},  // connection refused
      {"g-io-error-quark", 24, true, Reason::no_answer},  // timed out
      {"g-io-error-quark", 44, true, Reason::no_answer},  // connection closed
      {"g-io-error-quark", 38, true, Reason::no_answer},  // network unreachable, yet up
      {"g-io-error-quark", 38, false, Reason::offline},   // ... and really down
      {"g-io-error-quark", 37, false, Reason::offline},   // host unreachable, no network
      {"g-io-error-quark", 19, true, Reason::other},      // cancelled under the load
      {"g-io-error-quark", 40, true, Reason::other},      // proxy failed
      {"g-resolver-error-quark", 0, true, Reason::host_not_found},
      {"g-resolver-error-quark", 1, true, Reason::host_not_found},
      {"g-resolver-error-quark", 0, false, Reason::offline},
      {"g-resolver-error-quark", 2, true, Reason::other},
      {"g-tls-error-quark", 2, true, Reason::untrusted_certificate},  // bad certificate
      {"g-tls-error-quark", 4, true, Reason::untrusted_certificate},  // handshake
      {"WebKitNetworkError", 302, true, std::nullopt},                // cancelled
      {"WebKitNetworkError", 301, true, std::nullopt},   // unknown protocol: mailto and the like
      {"WebKitNetworkError", 303, true, std::nullopt},   // no such file
      {"WebKitNetworkError", 300, true, Reason::other},  // transport
      {"WebKitNetworkError", 399, false, Reason::offline},
      {"WebKitPolicyError", 102, true, std::nullopt},  // interrupted for a download
      {"WebKitPolicyError", 100, true, std::nullopt},  // cannot show the type
      {"WebKitDownloadError", 400, true, std::nullopt},
      {"some-other-quark", 7, true, Reason::other},
  };
  for (const Case& c : cases) {
    // The domain, code and network flag are printed on a mismatch because the rows share this one
    // assertion and could not be told apart otherwise.
    EXPECT_EQ(failure_from_glib({c.domain, c.code}, c.network), c.reason)
        << c.domain << " " << c.code << " network " << c.network;
  }
}

TEST(LoadFailure, ReadsTheMacEnginesErrors) {
  const Case cases[] = {
      {"NSURLErrorDomain", -1009, true, Reason::offline},  // not connected to the internet
      {"NSURLErrorDomain", -1020, true, Reason::offline},  // data not allowed
      {"NSURLErrorDomain", -1003, true, Reason::host_not_found},
      {"NSURLErrorDomain", -1006, true, Reason::host_not_found},
      {"NSURLErrorDomain", -1003, false, Reason::offline},
      {"NSURLErrorDomain", -1004, true, Reason::no_answer},  // cannot connect
      {"NSURLErrorDomain", -1001, true, Reason::no_answer},  // timed out
      {"NSURLErrorDomain", -1005, true, Reason::no_answer},  // connection lost
      {"NSURLErrorDomain", -1004, false, Reason::offline},
      {"NSURLErrorDomain", -1200, true, Reason::untrusted_certificate},
      {"NSURLErrorDomain", -1202, true, Reason::untrusted_certificate},  // untrusted root
      {"NSURLErrorDomain", -1206, true, Reason::untrusted_certificate},
      {"NSURLErrorDomain", -1207, true, Reason::other},
      {"NSURLErrorDomain", -999, true, std::nullopt},    // cancelled
      {"NSURLErrorDomain", -1002, true, std::nullopt},   // unsupported address
      {"NSURLErrorDomain", -1011, true, Reason::other},  // bad server response
      {"kCFErrorDomainCFNetwork", -1004, true, Reason::no_answer},
      {"WebKitErrorDomain", 102, true, std::nullopt},
      {"WKErrorDomain", 1, true, std::nullopt},             // unknown
      {"WKErrorDomain", 3, true, std::nullopt},             // the web view invalidated
      {"WKErrorDomain", 13, true, std::nullopt},            // outside the app-bound domains
      {"NSPOSIXErrorDomain", 61, true, Reason::no_answer},  // connection refused
      {"NSPOSIXErrorDomain", 60, true, Reason::no_answer},  // timed out
      {"NSPOSIXErrorDomain", 54, true, Reason::no_answer},  // reset by the peer
      {"NSPOSIXErrorDomain", 65, true, Reason::no_answer},  // host unreachable, yet up
      {"NSPOSIXErrorDomain", 65, false, Reason::offline},
      {"NSPOSIXErrorDomain", 50, true, Reason::offline},  // the network is down
      {"NSPOSIXErrorDomain", 2, true, Reason::other},     // no such file
      {"SomeOtherDomain", 7, true, Reason::other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_from_nsurl({c.domain, c.code}, c.network), c.reason)
        << c.domain << " " << c.code << " network " << c.network;
  }
}

// One rule for both engines: the host's page where the network gave a reason, the page as it was
// for an address the engine has no loader for, the engine's own handling otherwise. The table is
// the reporting engine's, whatever the domain: a domain unknown to it is no other engine's.
TEST(LoadFailure, DecidesWhatBecomesOfTheWindowAlikeOnBothEngines) {
  using Outcome = FailedLoadOutcome::Action;
  constexpr LoadEngine kGtk = LoadEngine::gtk;
  constexpr LoadEngine kCocoa = LoadEngine::cocoa;
  const struct {
    LoadEngine engine;
    const char* domain;
    long code;
    Outcome outcome;
  } cases[] = {
      {kGtk, "g-io-error-quark", 39, Outcome::host_page},
      {kGtk, "g-tls-error-quark", 2, Outcome::host_page},
      {kGtk, "WebKitNetworkError", 301, Outcome::keep_page},  // mailto:, an unknown scheme
      {kGtk, "WebKitPolicyError", 101, Outcome::keep_page},   // an address it cannot show
      {kGtk, "WebKitNetworkError", 302, Outcome::engine},     // cancelled
      {kGtk, "WebKitPolicyError", 102, Outcome::engine},      // interrupted: a 204, a download
      {kCocoa, "NSURLErrorDomain", -1004, Outcome::host_page},
      {kCocoa, "NSURLErrorDomain", -1202, Outcome::host_page},
      {kCocoa, "NSURLErrorDomain", -1002, Outcome::keep_page},  // unsupported address
      {kCocoa, "WebKitErrorDomain", 101, Outcome::keep_page},   // cannot show the address
      {kCocoa, "NSURLErrorDomain", -999, Outcome::engine},      // cancelled
      {kCocoa, "WebKitErrorDomain", 102, Outcome::engine},      // interrupted
      {kCocoa, "NSPOSIXErrorDomain", 61, Outcome::host_page},   // connection refused
      {kCocoa, "WKErrorDomain", 3, Outcome::engine},            // the web view invalidated
      // The content process ended: its own event reloads the page.
      {kCocoa, "WKErrorDomain", 2, Outcome::content_process},
      // Each engine's domain names read in the other's table are unknown there.
      {kGtk, "WKErrorDomain", 2, Outcome::host_page},
      {kGtk, "WebKitErrorDomain", 102, Outcome::engine},
      {kCocoa, "WebKitNetworkError", 302, Outcome::host_page},
      {kCocoa, "g-io-error-quark", 39, Outcome::host_page},
  };
  for (const auto& c : cases) {
    const EngineError error{c.domain, c.code};
    const FailedLoadOutcome outcome = failure_outcome(c.engine, error, true);
    EXPECT_EQ(outcome.action, c.outcome) << c.domain << " " << c.code;
    if (outcome.action == Outcome::host_page) {
      EXPECT_EQ(outcome.reason,
                c.engine == kGtk ? failure_from_glib(error, true) : failure_from_nsurl(error, true))
          << c.domain << " " << c.code;
    }
  }
}

TEST(LoadFailure, TellsCancellationsInTheReportingEnginesTerms) {
  EXPECT_TRUE(cancelled_by_engine(LoadEngine::gtk, {"WebKitNetworkError", 302}));
  EXPECT_TRUE(cancelled_by_engine(LoadEngine::cocoa, {"NSURLErrorDomain", -999}));
  EXPECT_FALSE(cancelled_by_engine(LoadEngine::cocoa, {"WebKitNetworkError", 302}));
  EXPECT_FALSE(cancelled_by_engine(LoadEngine::gtk, {"NSURLErrorDomain", -999}));
  EXPECT_FALSE(cancelled_by_engine(LoadEngine::cocoa, {"NSURLErrorDomain", -1004}));
  EXPECT_TRUE(cancelled_by_network_layer(LoadEngine::gtk, {"g-io-error-quark", 19}));
  EXPECT_FALSE(cancelled_by_network_layer(LoadEngine::cocoa, {"g-io-error-quark", 19}));
  EXPECT_FALSE(cancelled_by_network_layer(LoadEngine::gtk, {"g-io-error-quark", 39}));
}

// Drives LoadRetry by itself, without a core or a timer: the tests ask it what is due at chosen
// moments. The schedule moves on only when it is told how the attempt it handed out has ended.
class Retry : public testing::Test {
 protected:
  // Follows every attempt the schedule makes, failing each: the delays between them.
  std::vector<Clock::duration> delays(int attempts) {
    std::vector<Clock::duration> seen;
    Clock::time_point now = start_;
    // The first failure starts the schedule; the flag says that this address may be retried by the
    // host.
    retry_.failed(kAddress, true, now);
    for (int i = 0; i < attempts; ++i) {
      const auto next = retry_.next_attempt();
      EXPECT_TRUE(next.has_value());
      // Asking one millisecond early must yield nothing and must not use the attempt up, since the
      // next line still has to receive the address at the exact moment.
      EXPECT_EQ(retry_.due(*next - 1ms), std::nullopt);
      EXPECT_EQ(retry_.due(*next), kAddress);
      seen.push_back(*next - now);
      // Each attempt fails 100 ms after it began, which shows that a delay counts from the failure
      // and not from the attempt. The first attempt is due at 2 s and fails at 2.1 s, so the next
      // is due at 6.1 s, a delay of 4 s.
      now = *next + 100ms;
      // This runs after the last counted attempt too, so the helper leaves the schedule waiting
      // for one more: after delays(4) the pending delay is already 30 s.
      retry_.failed(kAddress, true, now);
    }
    return seen;
  }

  static constexpr const char* kAddress = "https://app.example.test/inbox";
  LoadRetry retry_;
  const Clock::time_point start_ = Clock::now();
};

// The delay doubles from 2 s until doubling 16 s would give 32 s, which is held down to 30 s; from
// there it stays the same.
TEST_F(Retry, BacksOffThenKeepsToThirtySeconds) {
  EXPECT_EQ(delays(7), (std::vector<Clock::duration>{2s, 4s, 8s, 16s, 30s, 30s, 30s}));
}

TEST_F(Retry, StartsAfreshAfterASuccessAndForAnotherAddress) {
  // Raises the delay well above 2 s first, as otherwise a reset could not be told from a schedule
  // that had never moved.
  delays(4);
  retry_.succeeded();
  EXPECT_FALSE(retry_.failing());
  EXPECT_EQ(retry_.next_attempt(), std::nullopt);
  retry_.failed(kAddress, true, start_);
  EXPECT_EQ(*retry_.next_attempt() - start_, 2s);

  delays(3);
  // The steps belong to one address. A failure of a different one takes over the schedule and
  // starts at 2 s again, however long the earlier address had been failing.
  retry_.failed("https://app.example.test/other", true, start_);
  EXPECT_EQ(*retry_.next_attempt() - start_, 2s);
}

TEST_F(Retry, MakesOneAttemptAtATimeButNeverRefusesTheNetworkForever) {
  retry_.failed(kAddress, true, start_);
  // Handing out the address marks the attempt as under way from this moment. That is the start
  // from which kStale is counted: at 20 s the attempt is 18 s old, which is not yet stale.
  EXPECT_EQ(retry_.due(start_ + 2s), kAddress);
  // Under way: neither the timer nor the network starts another...
  EXPECT_EQ(retry_.due(start_ + 20s), std::nullopt);
  EXPECT_EQ(retry_.network_back(start_ + 20s), std::nullopt);
  // ... until the attempt has hung for so long that its connection may have died with the network.
  EXPECT_EQ(retry_.network_back(start_ + 2s + LoadRetry::kStale), kAddress);
}

// The attempt starts at 2 s and ends at 3 s, so the next is due at 7 s, just as if it had failed
// with a reason. The second end, at 4 s, must not push that to a later time or raise the step, and
// the network's return at 5 s brings the attempt forward.
TEST_F(Retry, AnAttemptThatEndsWithoutAReasonLeadsToTheNextStep) {
  retry_.failed(kAddress, true, start_);
  ASSERT_EQ(retry_.due(start_ + 2s), kAddress);
  EXPECT_TRUE(retry_.ended(start_ + 3s));
  EXPECT_EQ(*retry_.next_attempt() - (start_ + 3s), 4s);
  // An end while the next attempt is already due changes nothing.
  EXPECT_FALSE(retry_.ended(start_ + 4s));
  EXPECT_EQ(*retry_.next_attempt() - (start_ + 3s), 4s);
  // The attempt is over: the network's return is heard.
  EXPECT_EQ(retry_.network_back(start_ + 5s), kAddress);
  // Ends mean nothing when the host is not retrying.
  LoadRetry idle;
  EXPECT_FALSE(idle.ended(start_));
  LoadRetry foreign;
  // With the flag false the failure is noted but gets no schedule, so there is no next attempt for
  // an end to lead to.
  foreign.failed("https://elsewhere.example/", false, start_);
  EXPECT_FALSE(foreign.ended(start_));
  EXPECT_EQ(foreign.next_attempt(), std::nullopt);
}

// The whole word has to match, in upper or lower case, which is why GETS is refused. An empty
// method is refused as well: NavigationMethods answers with an empty string for an address it does
// not know, and an unknown request must not be repeated.
TEST(RepeatableMethod, OnlyLoadsThatRepeatWhatFailed) {
  const struct {
    const char* method;
    bool repeatable;
  } cases[] = {
      {"GET", true},    {"HEAD", true},    {"get", true},   {"POST", false}, {"PUT", false},
      {"PATCH", false}, {"DELETE", false}, {"GETS", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repeatable_method(c.method), c.repeatable) << c.method;
  }
}

TEST(NavigationMethodsKept, TheLatestNavigationToAnAddressSaysItsMethod) {
  NavigationMethods methods;
  EXPECT_EQ(methods.method_of("https://app.example.test/send"), "");
  methods.asked("https://app.example.test/send", "GET");
  methods.asked("https://app.example.test/frame", "GET");
  // Asking for the same address again replaces its method, while the address asked about in
  // between keeps its own.
  methods.asked("https://app.example.test/send", "POST");
  EXPECT_EQ(methods.method_of("https://app.example.test/send"), "POST");
  EXPECT_EQ(methods.method_of("https://app.example.test/frame"), "GET");
  // Only the latest are kept: an address asked about long ago is no longer known.
  for (std::size_t i = 0; i < NavigationMethods::kKept; ++i) {
    // The numbered addresses differ from each other and from the two above, so kKept of them fill
    // the whole store and push the older ones out.
    methods.asked("https://app.example.test/" + std::to_string(i), "GET");
  }
  EXPECT_EQ(methods.method_of("https://app.example.test/send"), "");
}

// The limit itself counts as due: hidden at 499 ms, shown at 500 ms. Before a start and after an
// end there is no load to time, so the line stays hidden however much time has passed.
TEST(LoadProgressLine, ShowsOnlyForALoadStillWaitingAfterHalfASecond) {
  LoadProgress progress;
  const auto start = Clock::now();
  EXPECT_FALSE(progress.shown(start));
  progress.started(start);
  EXPECT_FALSE(progress.shown(start + 499ms));
  EXPECT_TRUE(progress.shown(start + 500ms));
  progress.ended();
  EXPECT_FALSE(progress.shown(start + 10s));
}

TEST(FailurePageText, NamesTheReasonAndTheServerInPlainWords) {
  const struct {
    Reason reason;
    const char* words;
  } cases[] = {
      {Reason::offline, "You’re offline"},
      {Reason::host_not_found, "Server not found"},
      {Reason::no_answer, "The server isn’t answering"},
      {Reason::untrusted_certificate, "This connection is not secure"},
      {Reason::other, "The page could not be loaded"},
  };
  for (const auto& c : cases) {
    const std::string page = failure_page({"Marvek Tolin",
                                           c.reason,
                                           "app.example.test",
                                           "https://app.example.test/",
                                           true,
                                           "",
                                           "",
                                           {}});
    EXPECT_NE(page.find(c.words), std::string::npos) << c.words;
    EXPECT_NE(page.find(R"(<span class="host">app.example.test</span>)"), std::string::npos);
    EXPECT_NE(page.find(R"(href="https://app.example.test/">Try again)"), std::string::npos);
    // The page marks its placeholders with @, and none of the values passed here contains one, so
    // an @ in the result would be a placeholder left unfilled.
    EXPECT_EQ(page.find('@'), std::string::npos);
  }
}

TEST(FailurePageText, ShowsTheEnginesWordsOnlyForOtherFailuresAndEscapesEverything) {
  // Holds a tag, both kinds of quote, an ampersand and the text of a placeholder. It goes in as
  // the server, as part of the address and as the engine's message, so one escape left out in
  // these places shows up in the page.
  const std::string hostile = "<img src=x onerror=alert(1)>@TITLE@\"'&";
  const std::string other = failure_page({"Marvek Tolin",
                                          Reason::other,
                                          hostile,
                                          "https://x.example/?q=" + hostile,
                                          true,
                                          "",
                                          hostile,
                                          {}});
  EXPECT_EQ(other.find("<img"), std::string::npos);
  EXPECT_EQ(other.find("@TITLE@"), std::string::npos);
  // The @ is written as &#64; so that a value which looks like a placeholder cannot be replaced
  // when the template is filled; it reaches the reader as plain text.
  EXPECT_NE(other.find(R"(<p class="detail">&lt;img src=x onerror=alert(1)&gt;&#64;TITLE&#64;)"),
            std::string::npos);
  const std::string named = failure_page({"Marvek Tolin",
                                          Reason::no_answer,
                                          "x.example",
                                          "https://x.example/",
                                          true,
                                          "",
                                          "secret",
                                          {}});
  // For a named reason the page has its own wording, so the engine's message is dropped
  // altogether.
  EXPECT_EQ(named.find("secret"), std::string::npos);
  // A long message is cut.
  const std::string long_message(5000, 'm');
  const std::string cut = failure_page({"Marvek Tolin",
                                        Reason::other,
                                        "x.example",
                                        "https://x.example/",
                                        true,
                                        "",
                                        long_message,
                                        {}});
  // Both sides of the limit are tested: a run of 201 letters must be missing and one of 200
  // present, so exactly 200 of the 5000 remain.
  EXPECT_EQ(cut.find(std::string(201, 'm')), std::string::npos);
  EXPECT_NE(cut.find(std::string(200, 'm')), std::string::npos);
}

TEST(FailurePageText, OffersTheWayBackTheCountdownAndTryAgainOnlyWhereTheyApply) {
  // The empty string in sixth place is the address of the way back; with none given, neither of
  // the two ways back appears. The 8 s at the end is the time to the next attempt and turns on the
  // countdown.
  const std::string own = failure_page({"Marvek Tolin", Reason::no_answer, "app.example.test",
                                        "https://app.example.test/", true, "", "", 8s});
  EXPECT_NE(own.find(R"(data-seconds="8")"), std::string::npos);
  EXPECT_NE(own.find(R"(href="https://app.example.test/">Try again)"), std::string::npos);
  EXPECT_EQ(own.find(R"(id="start")"), std::string::npos);
  EXPECT_EQ(own.find(R"(id="back")"), std::string::npos);
  // Without a time to the next attempt there is no countdown, and the given start address brings
  // the link that names the application.
  const std::string foreign = failure_page({"Marvek Tolin",
                                            Reason::no_answer,
                                            "x.example",
                                            "https://x.example/",
                                            true,
                                            "https://app.example.test/",
                                            "",
                                            {}});
  EXPECT_EQ(foreign.find("data-seconds"), std::string::npos);
  EXPECT_NE(foreign.find(R"(href="https://app.example.test/">Back to Marvek Tolin)"),
            std::string::npos);
  // What a form sent is not loaded again as a plain address: no "Try again", the way back.
  const std::string posted = failure_page({"Marvek Tolin",
                                           Reason::no_answer,
                                           "app.example.test",
                                           "https://app.example.test/send",
                                           false,
                                           "https://app.example.test/",
                                           "",
                                           {}});
  // The failed address must not appear as a link anywhere on the page, since following it would
  // fetch with GET what had been sent as a form. The user gets two ways out and is told that
  // nothing was sent again.
  EXPECT_EQ(posted.find("Try again"), std::string::npos);
  EXPECT_EQ(posted.find(R"(href="https://app.example.test/send")"), std::string::npos);
  EXPECT_NE(posted.find(R"(id="back")"), std::string::npos);
  EXPECT_NE(posted.find("has not been sent again"), std::string::npos);
  EXPECT_NE(posted.find(R"(href="https://app.example.test/">Back to Marvek Tolin)"),
            std::string::npos);
}

// The script updates a page that is already on screen. It carries the new number of seconds and
// tests for the data-countdown attribute.
TEST(FailurePageText, TheCountdownScriptCarriesOnlyItsNumber) {
  const std::string script = failure_countdown_script(16s);
  EXPECT_NE(script.find("status.dataset.seconds = '16'"), std::string::npos);
  EXPECT_NE(script.find("hasAttribute('data-countdown')"), std::string::npos);
}

class CoreLoadFailure : public testing::Test {
 protected:
  void SetUp() override {
    backend_.launch(core_);
    backend_.events.clear();
  }

  test::FakeBackend backend_;
  // Built from backend_, so it has to be declared after it: members are initialised in the order
  // of their declaration and destroyed in reverse.
  shell::Core core_{shell::Builder::make_default(), test::test_settings(), backend_,
                    test::test_key()};
  // The recorded events name the window by this number, as in "host page 1".
  const shell::WindowId main_ = 1;
  const Clock::time_point start_ = Clock::now();
};

// Bundles what describes a failed load, so that failed_load can give defaults for the reason and
// the method and a test spells out only what it is about.
struct Failure {
  std::string address;
  Reason reason;
  std::string method;
};

// By default a GET that got no answer, which is a load the host may repeat by itself if the
// address is the application's.
Failure failed_load(std::string address, Reason reason = Reason::no_answer,
                    std::string method = "GET") {
  return {std::move(address), reason, std::move(method)};
}

void load_failed(shell::Core& core, shell::WindowId id, const Failure& failure,
                 Clock::time_point now) {
  test::fail(core, id, failure.address, failure.reason, failure.method, now);
}

// The first failure at 0 s gives a page and a 2 s wait. The attempt at 2 s fails at 3 s, which
// gives a 4 s wait, and the commit that follows ends the schedule.
TEST_F(CoreLoadFailure, ShowsItsPageAndRetriesTheApplicationsAddressUntilItLoads) {
  load_failed(core_, main_, failed_load("https://app.example.test/inbox"), start_);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"host page 1", "retry 1 2000 ms"}));
  EXPECT_NE(backend_.host_page.find("app.example.test"), std::string::npos);
  EXPECT_NE(backend_.host_page.find(R"(data-seconds="2")"), std::string::npos);
  // The page stands in for the address that failed, so that history leads back to it.
  EXPECT_EQ(backend_.host_page_stands_for, "https://app.example.test/inbox");

  backend_.events.clear();
  // The timer is switched off once the load is started, because the next delay is known only when
  // this attempt has ended.
  core_.timer_fired(shell::Timer::retry, main_, start_ + 2s);
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"load 1 https://app.example.test/inbox", "retry 1 off"}));

  // The attempt fails the same way: the page on screen only restarts its countdown.
  backend_.events.clear();
  load_failed(core_, main_, failed_load("https://app.example.test/inbox"), start_ + 3s);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"script 1", "retry 1 4000 ms"}));
  EXPECT_NE(backend_.scripts.back().find("'4'"), std::string::npos);

  // The host's own page committing is no success; the address arriving is.
  backend_.events.clear();
  backend_.urls[main_] = "https://app.example.test/inbox";
  // The flag marks the commit as that of the host's own page. It stands for the failed address, so
  // without this distinction showing the failure would count as a success and end the retries.
  test::commit(core_, main_, true);
  EXPECT_TRUE(backend_.events.empty());
  test::commit(core_, main_);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"retry 1 off"}));
  backend_.events.clear();
  core_.timer_fired(shell::Timer::retry, main_, start_ + 1h);
  test::network_back(core_, start_ + 1h);
  // A late timer and the network's return together cause one switch-off and no load, since nothing
  // is failing any more.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"retry 1 off"}));
}

// A check that comes too early shows nothing, and the time is compared again when the timer fires,
// so the decision rests on the clock and not on the firing alone.
TEST_F(CoreLoadFailure, ShowsTheProgressLineOnlyForALoadStillWaitingWhenItFallsDue) {
  core_.engine_event(main_, shell::LoadBegan{}, start_);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"line 1 hidden", "progress 1 500 ms"}));
  backend_.events.clear();
  core_.timer_fired(shell::Timer::progress, main_, start_ + 499ms);
  EXPECT_TRUE(backend_.events.empty());
  core_.timer_fired(shell::Timer::progress, main_, start_ + 500ms);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"line 1 shown"}));
  backend_.events.clear();
  test::commit(core_, main_);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"progress 1 off", "line 1 hidden"}));
  // A check that was already on its way finds nothing to show; nor does a gone window.
  backend_.events.clear();
  core_.timer_fired(shell::Timer::progress, main_, start_ + 1s);
  core_.engine_event(42, shell::LoadBegan{}, start_);
  EXPECT_TRUE(backend_.events.empty());
  // The content process ending ends the load with it.
  core_.engine_event(main_, shell::LoadBegan{}, start_ + 2s);
  backend_.events.clear();
  core_.engine_event(main_, shell::ContentProcessEnded{}, start_ + 2s);
  // Only the first event is compared: the wait for the line has to end before the crash itself is
  // dealt with.
  EXPECT_EQ(backend_.events.front(), "progress 1 off");
}

TEST_F(CoreLoadFailure, DrawsThePageAnewOnlyWhenItWouldSaySomethingElse) {
  const std::string address = "https://app.example.test/";
  load_failed(core_, main_, failed_load(address, Reason::offline), start_);
  core_.timer_fired(shell::Timer::retry, main_, start_ + 2s);
  backend_.events.clear();
  load_failed(core_, main_, failed_load(address, Reason::no_answer), start_ + 3s);
  // A changed reason needs a new page, as the script replaces only the number of seconds. The
  // schedule is not reset by it: this is the second failure of the same address, so the wait is 4
  // s and not 2 s.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"host page 1", "retry 1 4000 ms"}));
  EXPECT_NE(backend_.host_page.find("isn’t answering"), std::string::npos);
}

// Whatever way an attempt ends, the next thing is the page or the next attempt, and the
// network's return is heard afterwards.
TEST_F(CoreLoadFailure, EveryWayAnAttemptEndsLeadsToThePageOrTheNextAttempt) {
  using End = void (*)(shell::Core&, test::FakeBackend&, Clock::time_point);
  const struct {
    const char* way;
    End end;
    std::vector<std::string> then;
    bool network_back_loads;
  } cases[] = {
      {"the page committed",
       [](shell::Core& core, test::FakeBackend&, Clock::time_point) { test::commit(core, 1); },
       {"retry 1 off"},
       false},
      {"a network failure",
       [](shell::Core& core, test::FakeBackend&, Clock::time_point now) {
         load_failed(core, 1, failed_load("https://app.example.test/"), now);
       },
       {"script 1", "retry 1 4000 ms"},
       true},
      {"an end without a reason",
       [](shell::Core& core, test::FakeBackend&, Clock::time_point now) {
         test::stop(core, 1, now);
       },
       {"script 1", "retry 1 4000 ms"},
       true},
      {"the content process ended",
       [](shell::Core& core, test::FakeBackend&, Clock::time_point now) {
         core.engine_event(1, shell::ContentProcessEnded{}, now);
       },
       {"host page 1", "retry 1 4000 ms"},
       true},
  };
  for (const auto& c : cases) {
    test::FakeBackend backend;
    shell::Core core{shell::Builder::make_default(), test::test_settings(), backend,
                     test::test_key()};
    backend.launch(core);
    backend.urls[main_] = "https://app.example.test/";
    load_failed(core, main_, failed_load("https://app.example.test/"), start_);
    core.timer_fired(shell::Timer::retry, main_, start_ + 2s);
    backend.events.clear();
    c.end(core, backend, start_ + 3s);
    EXPECT_EQ(backend.events, c.then) << c.way;
    backend.events.clear();
    test::network_back(core, start_ + 5s);
    EXPECT_EQ(
        !backend.events.empty() && backend.events.front() == "load 1 https://app.example.test/",
        c.network_back_loads)
        << c.way;
  }
}

TEST_F(CoreLoadFailure, RetriesAtOnceWhenTheNetworkIsBack) {
  load_failed(core_, main_, failed_load("https://app.example.test/", Reason::offline), start_);
  backend_.events.clear();
  test::network_back(core_, start_ + 5s);
  EXPECT_EQ(backend_.events,
            (std::vector<std::string>{"load 1 https://app.example.test/", "retry 1 off"}));
}

TEST_F(CoreLoadFailure, NeverSendsAFailedFormAgainUnasked) {
  for (const char* method : {"POST", "PUT", ""}) {
    test::FakeBackend backend;
    shell::Core core{shell::Builder::make_default(), test::test_settings(), backend,
                     test::test_key()};
    backend.launch(core);
    backend.events.clear();
    load_failed(core, main_,
                failed_load("https://app.example.test/send", Reason::no_answer, method), start_);
    EXPECT_EQ(backend.events, (std::vector<std::string>{"host page 1", "retry 1 off"})) << method;
    EXPECT_EQ(backend.host_page.find("Try again"), std::string::npos) << method;
    EXPECT_NE(backend.host_page.find(R"(href="https://app.example.test/">Back to)"),
              std::string::npos)
        << method;
    backend.events.clear();
    test::stop(core, main_, start_ + 1s);
    test::network_back(core, start_ + 5s);
    core.timer_fired(shell::Timer::retry, main_, start_ + 1h);
    EXPECT_EQ(backend.events, (std::vector<std::string>{"retry 1 off"})) << method;
  }
}

// A GET could be repeated, but the host retries only the application's own addresses. Here it
// shows the page once and leaves the next step to the user.
TEST_F(CoreLoadFailure, LeavesAnotherSiteToTheUserWithAWayBack) {
  load_failed(core_, main_, failed_load("https://elsewhere.example/page", Reason::host_not_found),
              start_);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"host page 1", "retry 1 off"}));
  EXPECT_NE(backend_.host_page.find(R"(href="https://app.example.test/">Back to)"),
            std::string::npos);
  backend_.events.clear();
  test::network_back(core_, start_ + 5s);
  core_.timer_fired(shell::Timer::retry, main_, start_ + 1h);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"retry 1 off"}));
}

TEST_F(CoreLoadFailure, AFailurePageThatKeepsCrashingGivesWayToTheCrashPage) {
  load_failed(core_, main_, failed_load("https://app.example.test/send", Reason::no_answer, "POST"),
              start_);
  // The crashes are one second apart and reach the limit on the last turn, at which point the
  // failure page is no longer shown again.
  for (int i = 0; i < CrashRecovery::kLimit; ++i) {
    core_.engine_event(main_, shell::ContentProcessEnded{}, start_ + std::chrono::seconds(i));
  }
  EXPECT_NE(backend_.host_page.find("stopped unexpectedly"), std::string::npos);
  // Its Reload repeats no post: it leads to the start page.
  EXPECT_NE(backend_.host_page.find(R"(href="https://app.example.test/")"), std::string::npos);
  // The crash page stands for the start page and not for the address of the post, so going back to
  // it in history does not request that address either.
  EXPECT_EQ(backend_.host_page_stands_for, "https://app.example.test/");
  backend_.events.clear();
  test::stop(core_, main_, start_ + 10s);
  test::network_back(core_, start_ + 1h);
  core_.timer_fired(shell::Timer::retry, main_, start_ + 1h);
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"retry 1 off"}));
}

TEST_F(CoreLoadFailure, StopsWithTheWindowAndIgnoresWhatIsNoWebAddress) {
  // Neither a mail address nor a window that does not exist may lead to a page or a timer.
  load_failed(core_, main_, failed_load("mailto:someone@example.test", Reason::other), start_);
  load_failed(core_, 42, failed_load("https://app.example.test/", Reason::other), start_);
  EXPECT_TRUE(backend_.events.empty());

  // Leaves a retry pending, so that closing the window has something to stop.
  load_failed(core_, main_, failed_load("https://app.example.test/"), start_);
  backend_.attach(core_);
  core_.close_requested(main_);
  backend_.events.clear();
  core_.timer_fired(shell::Timer::retry, main_, start_ + 1h);
  test::network_back(core_, start_ + 1h);
  test::stop(core_, main_, start_ + 1h);
  // Not even a switch-off is recorded, unlike with an open window that has nothing to retry: once
  // the window is gone, its late timers and events are dropped.
  EXPECT_TRUE(backend_.events.empty());
}

}  // namespace
}  // namespace mt
