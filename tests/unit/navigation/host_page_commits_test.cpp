#include "host/navigation/host_page_commits.h"

#include <gtest/gtest.h>

namespace mt {
namespace {

// Navigations as the engine names them: 0 is a load it names not at all (macOS 11's alternate
// page), 1 the host's own page where the engine names it, 2 and 3 other loads.
using Commits = HostPageCommits<int>;
constexpr int kUnnamed = 0;
constexpr int kHostPage = 1;
constexpr int kApplication = 2;

struct Case {
  const char* name;
  bool (*sequence)(Commits&);
  bool host_page;
};

TEST(HostPageCommits, ACommitIsTheHostsPageOnlyForTheLoadItAskedFor) {
  const Case cases[] = {
      {"the unnamed page commits",
       [](Commits& c) {
         c.asked(kUnnamed);
         return c.committed(kUnnamed);
       },
       true},
      {"the unnamed page replaced before its commit, then the application's commit",
       [](Commits& c) {
         c.asked(kUnnamed);
         c.failed(kUnnamed);
         return c.committed(kApplication);
       },
       false},
      {"the unnamed page replaced before its commit, then an unnamed commit",
       [](Commits& c) {
         c.asked(kUnnamed);
         c.failed(kUnnamed);
         return c.committed(kUnnamed);
       },
       false},
      {"the unnamed page pending, the application's commit",
       [](Commits& c) {
         c.asked(kUnnamed);
         return c.committed(kApplication);
       },
       false},
      {"the unnamed page outlives the failure of the named load it replaced",
       [](Commits& c) {
         c.asked(kUnnamed);
         c.failed(kApplication);
         return c.committed(kUnnamed);
       },
       true},
      {"a named page (HTML loaded as a string) commits",
       [](Commits& c) {
         c.asked(kHostPage);
         return c.committed(kHostPage);
       },
       true},
      {"a named page pending, an unnamed commit",
       [](Commits& c) {
         c.asked(kHostPage);
         return c.committed(kUnnamed);
       },
       false},
      {"a named page pending, another load's commit",
       [](Commits& c) {
         c.asked(kHostPage);
         return c.committed(kApplication);
       },
       false},
      {"a named page failed, then its commit cannot be the page",
       [](Commits& c) {
         c.asked(kHostPage);
         c.failed(kHostPage);
         return c.committed(kHostPage);
       },
       false},
      {"a named page outlives an unnamed failure",
       [](Commits& c) {
         c.asked(kHostPage);
         c.failed(kUnnamed);
         return c.committed(kHostPage);
       },
       true},
      {"one request, one host page",
       [](Commits& c) {
         c.asked(kUnnamed);
         c.committed(kUnnamed);
         return c.committed(kUnnamed);
       },
       false},
      {"another commit ends the request",
       [](Commits& c) {
         c.asked(kHostPage);
         c.committed(kApplication);
         return c.committed(kHostPage);
       },
       false},
      {"the latest request is the one that counts",
       [](Commits& c) {
         c.asked(kUnnamed);
         c.asked(kHostPage);
         return c.committed(kUnnamed);
       },
       false},
      {"nothing asked, an unnamed commit", [](Commits& c) { return c.committed(kUnnamed); }, false},
  };
  for (const Case& c : cases) {
    Commits commits;
    EXPECT_EQ(c.sequence(commits), c.host_page) << c.name;
  }
}

}  // namespace
}  // namespace mt
