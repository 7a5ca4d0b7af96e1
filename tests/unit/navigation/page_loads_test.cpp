#include "host/navigation/page_loads.h"

#include <gtest/gtest.h>

#include <string>

namespace mt {
namespace {

const std::string kInbox = "https://app.example.test/inbox";
const std::string kStartPage = "https://app.example.test/";

using Notice = PageLoads::Notice;

// Each case runs its sequence on a fresh record and returns what its last call said.
template <typename Result>
struct Case {
  const char* name;
  // A plain function pointer, so the lambdas in the tables must capture nothing; kInbox is
  // reachable because it lives at namespace scope.
  Result (*sequence)(PageLoads&);
  Result expected;
};

TEST(PageLoads, ADocumentIsTheHostsPageOnlyWhenTheHostAskedAndTheEngineSaysSo) {
  const Case<bool> cases[] = {
      {"asked, with the engine's evidence",
       [](PageLoads& l) {
         l.host_load(true);
         return l.committed("about:blank", true);
       },
       true},
      {"asked, without evidence",
       [](PageLoads& l) {
         l.host_load(true);
         return l.committed(kInbox, false);
       },
       false},
      {"evidence the host never asked for",
       [](PageLoads& l) { return l.committed("about:blank", true); }, false},
      {"an attempt of the host's replaced the page asked for",
       [](PageLoads& l) {
         l.host_load(true);
         l.began(kInbox);
         l.host_load(false);
         return l.committed(kInbox, false);
       },
       false},
      {"the page asked for commits after the host's other load was asked",
       [](PageLoads& l) {
         l.host_load(true);
         l.host_load(false);
         return l.committed("about:blank", true);
       },
       true},
      {"one request, one host page",
       [](PageLoads& l) {
         l.host_load(true);
         l.committed("about:blank", true);
         return l.committed("about:blank", true);
       },
       false},
      {"the page asked for failed to load: a later document with the evidence",
       [](PageLoads& l) {
         l.host_load(true);
         l.began(kInbox);
         l.failed_before_commit(false);
         return l.committed("about:blank", true);
       },
       false},
      {"the load the page replaces failed before the page began",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(true);
         l.failed_before_commit(false);
         l.began(kInbox);
         return l.committed("about:blank", true);
       },
       true},
      {"the cancellation of the load the page replaced, after the page began",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(true);
         l.began(kInbox);
         l.failed_before_commit(true);
         return l.committed("about:blank", true);
       },
       true},
      {"the content process ended while the page loaded",
       [](PageLoads& l) {
         l.host_load(true);
         l.began(kInbox);
         l.content_process_ended();
         return l.committed("about:blank", true);
       },
       false},
  };
  for (const auto& c : cases) {
    PageLoads loads;
    EXPECT_EQ(c.sequence(loads), c.expected) << c.name;
  }
}

TEST(PageLoads, OnlyALoadThatCommittedFinishes) {
  // A finish is reported while a committed load is waiting for its end. A failure, the end of the
  // content process or an earlier finish takes that state away, and the answer is none.
  const Case<Notice> cases[] = {
      {"committed, then finished",
       [](PageLoads& l) {
         l.began(kInbox);
         l.committed(kInbox, false);
         return l.finished();
       },
       Notice::finished},
      {"failed before the commit, then finished",
       [](PageLoads& l) {
         l.began(kInbox);
         l.failed_before_commit(false);
         return l.finished();
       },
       Notice::none},
      {"failed after the commit, then finished",
       [](PageLoads& l) {
         l.began(kInbox);
         l.committed(kInbox, false);
         l.failed_after_commit();
         return l.finished();
       },
       Notice::none},
      {"the content process ended after the commit",
       [](PageLoads& l) {
         l.began(kInbox);
         l.committed(kInbox, false);
         l.content_process_ended();
         return l.finished();
       },
       Notice::none},
      {"finished twice",
       [](PageLoads& l) {
         l.began(kInbox);
         l.committed(kInbox, false);
         // The first finish uses up the commit, so one load gives one notice.
         l.finished();
         return l.finished();
       },
       Notice::none},
      {"nothing began", [](PageLoads& l) { return l.finished(); }, Notice::none},
  };
  for (const auto& c : cases) {
    PageLoads loads;
    EXPECT_EQ(c.sequence(loads), c.expected) << c.name;
  }
}

// Whether a failure before the commit ends the load under way: not when it is the cancellation
// of a load the host replaced with its own, and only that once.
TEST(PageLoads, AFailureEndsTheLoadUnlessItIsTheCancellationOfOneTheHostReplaced) {
  // The argument of failed_before_commit says whether the failure is a cancellation. An answer of
  // false means it belonged to the replaced load, and the host's own load goes on.
  const Case<bool> cases[] = {
      {"a failure",
       [](PageLoads& l) {
         l.began(kInbox);
         return l.failed_before_commit(false);
       },
       true},
      {"a cancellation that nothing replaced",
       [](PageLoads& l) {
         l.began(kInbox);
         return l.failed_before_commit(true);
       },
       true},
      {"the cancellation of a load the host replaced",
       [](PageLoads& l) {
         l.began(kInbox);
         // The inbox was still loading when the host started its own load, so one cancellation is
         // now expected and will be passed over.
         l.host_load(false);
         return l.failed_before_commit(true);
       },
       false},
      {"the cancellation of a load the host's page replaced",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(true);
         return l.failed_before_commit(true);
       },
       false},
      {"a second cancellation after the replaced one",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(false);
         // The expected cancellation is spent here; the next one must be that of the host's load.
         l.failed_before_commit(true);
         return l.failed_before_commit(true);
       },
       true},
      {"a failure other than the cancellation after the host's load",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(false);
         // A failure that is no cancellation is not the expected one, so it ends the load even
         // while that one is outstanding.
         return l.failed_before_commit(false);
       },
       true},
      {"the host's load when nothing was under way",
       [](PageLoads& l) {
         // Nothing was replaced, so no cancellation is expected and the one that comes counts.
         l.host_load(false);
         return l.failed_before_commit(true);
       },
       true},
      {"the engine said the replaced one was superseded",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(false);
         // The engine has already accounted for the replaced load this way, so a later
         // cancellation is not its own.
         l.superseded();
         return l.failed_before_commit(true);
       },
       true},
      {"the host's load committed",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(false);
         // A commit ends the wait for the old cancellation. If it lingered, the cancellation of
         // the next load would be swallowed.
         l.committed(kInbox, false);
         l.began(kInbox);
         return l.failed_before_commit(true);
       },
       true},
      {"the content process ended after the host's load",
       [](PageLoads& l) {
         l.began(kInbox);
         l.host_load(false);
         // The end of the process clears the expectation too, for the same reason as a commit.
         l.content_process_ended();
         l.began(kInbox);
         return l.failed_before_commit(true);
       },
       true},
  };
  for (const auto& c : cases) {
    PageLoads loads;
    EXPECT_EQ(c.sequence(loads), c.expected) << c.name;
  }
}

// An engine that does not say whose a navigation is asks about the main frame's just before its
// load begins, and about a redirect's while it is under way; a frame's navigation starts no load
// of the main frame's.
TEST(PageLoads, TakesOnlyTheMainFramesMethodForAnAddress) {
  const Case<std::string> cases[] = {
      {"the main frame's, as the engine says",
       [](PageLoads& l) {
         l.asked(kInbox, "POST", true);
         l.asked("https://app.example.test/frame", "GET", true);
         return std::string(l.method_of(kInbox));
       },
       "POST"},
      {"whose not said, and the main frame's load began there",
       [](PageLoads& l) {
         l.asked(kInbox, "GET", false);
         l.began(kInbox);
         return std::string(l.method_of(kInbox));
       },
       "GET"},
      {"whose not said, and no load of the main frame's began there",
       [](PageLoads& l) {
         l.asked(kInbox, "POST", false);
         return std::string(l.method_of(kInbox));
       },
       ""},
      {"a frame's post to the address while the main frame's load of it is under way",
       [](PageLoads& l) {
         l.asked(kInbox, "GET", false);
         l.began(kInbox);
         l.asked(kInbox, "POST", false);
         l.failed_before_commit(false);
         return std::string(l.method_of(kInbox));
       },
       "GET"},
      {"a frame's post to the address before the main frame asked",
       [](PageLoads& l) {
         l.asked(kInbox, "POST", false);
         l.asked(kInbox, "GET", false);
         l.began(kInbox);
         return std::string(l.method_of(kInbox));
       },
       "GET"},
      {"a frame's plain load of the address after the main frame's post began",
       [](PageLoads& l) {
         l.asked(kInbox, "POST", false);
         l.began(kInbox);
         l.asked(kInbox, "GET", false);
         l.failed_before_commit(false);
         return std::string(l.method_of(kInbox));
       },
       "POST"},
      {"a redirect of the main frame's load, which then fails there",
       [](PageLoads& l) {
         l.asked(kStartPage, "GET", false);
         l.began(kStartPage);
         l.asked(kInbox, "POST", false);
         l.failed_before_commit(false);
         return std::string(l.method_of(kInbox));
       },
       "POST"},
      {"an address asked before the main frame's load of another began is no redirect",
       [](PageLoads& l) {
         l.asked(kInbox, "POST", false);
         l.asked(kStartPage, "GET", false);
         l.began(kStartPage);
         return std::string(l.method_of(kInbox));
       },
       ""},
      {"an address asked during a load that then committed is no redirect",
       [](PageLoads& l) {
         l.asked(kStartPage, "GET", false);
         l.began(kStartPage);
         l.asked(kInbox, "POST", false);
         l.committed(kStartPage, false);
         return std::string(l.method_of(kInbox));
       },
       ""},
  };
  for (const auto& c : cases) {
    PageLoads loads;
    EXPECT_EQ(c.sequence(loads), c.expected) << c.name;
  }
}

TEST(PageLoads, KeepsTheAddressesAndMethodsTheEngineNoLongerNames) {
  PageLoads loads;
  loads.asked(kInbox, "POST", true);
  loads.asked("https://app.example.test/frame", "GET", true);
  EXPECT_EQ(loads.method_of(kInbox), "POST");
  EXPECT_EQ(loads.method_of("https://app.example.test/other"), "");

  loads.began(kInbox);
  EXPECT_EQ(loads.provisional_address(), kInbox);
  EXPECT_EQ(loads.committed_address(), "");
  // The host's page commits as the document the engine names.
  loads.host_load(true);
  loads.committed("about:blank", true);
  EXPECT_EQ(loads.provisional_address(), "");
  EXPECT_EQ(loads.committed_address(), "about:blank");

  loads.began(kInbox);
  loads.content_process_ended();
  EXPECT_EQ(loads.provisional_address(), "");
  EXPECT_EQ(loads.committed_address(), "about:blank");
}

}  // namespace
}  // namespace mt
