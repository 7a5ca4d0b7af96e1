#include "shell/engine_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "settings/settings_builder.h"
#include "shell/core.h"
#include "tests/unit/fake_backend.h"
#include "tests/unit/test_settings.h"

// What the core does after each engine event, as the backends report them: the operations it asks
// of the backend, the page-load notices the hook hears, and the answers it gives the engine where
// the engine asks. This table is the contract that both backends' mappings of their engine's
// callbacks satisfy (shell/gtk/load.cpp, shell/cocoa/load.mm): a row says which engine reports a
// sequence where only one does.
namespace mt::shell {
namespace {

using namespace std::chrono_literals;

const std::string kInbox = "https://app.example.test/inbox";
const std::string kNotice = " https://app.example.test/";
// The development certificate compiled in, and another that a server might present.
constexpr std::string_view kTrustedPem =
    "-----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----\n";
const std::vector<std::uint8_t> kTrusted = {1, 2, 3};
const std::vector<std::uint8_t> kStranger = {9, 9, 9};

// What the core is told besides the engine's events.
struct TimerDue {
  Timer timer;
};
struct NetworkBack {};
struct ReloadAsked {};
using Input = std::variant<EngineEvent, TimerDue, NetworkBack, ReloadAsked>;

struct Step {
  int at_ms;
  Input input;
  // The backend's operations, the notices ("notice started <address>") and the answer to the
  // engine ("answered handled"), in the order they happen.
  std::vector<std::string> then;
};

struct Row {
  const char* name;
  std::vector<Step> steps;
  // Words the host's page last shown has, where it matters which page it is.
  const char* page_says = nullptr;
};

const LoadFailed kRefused{LoadEngine::gtk, "g-io-error-quark", 39, kInbox, "Connection refused"};
const LoadFailed kRefusedMac{LoadEngine::cocoa, "NSURLErrorDomain", -1004, kInbox,
                             "Could not connect to the server."};
const LoadFailed kProcessTerminated{LoadEngine::cocoa, "WKErrorDomain", 2, kInbox,
                                    "The web content process was terminated"};
const LoadFailed kCancelledByNetworkLayer{LoadEngine::gtk, "g-io-error-quark", 19, kInbox,
                                          "Operation was cancelled"};

// A load begins: the progress line is set to fall due; it ends: the line is put away.
const std::vector<std::string> kBegins = {"line 1 hidden", "progress 1 500 ms"};
const char* const kLineOff = "progress 1 off";
const char* const kLineHidden = "line 1 hidden";

// WebKitGTK does not say whose a navigation is; WebKit on macOS reports the main frame's alone.
NavigationAsked asked_for_inbox(LoadEngine engine) {
  return {kInbox, "GET",
          engine == LoadEngine::gtk ? NavigationFrame::unknown : NavigationFrame::main};
}

// A first load of the inbox that fails for a network reason: the host's page, the next attempt
// in two seconds.
std::vector<Step> failed_at_first(const LoadFailed& failure) {
  return {{0, asked_for_inbox(failure.engine), {}},
          {0, LoadBegan{kInbox}, kBegins},
          {100,
           failure,
           {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}}};
}

std::vector<Step> then(std::vector<Step> first, std::initializer_list<Step> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// The host's attempt at two seconds, under way.
const Step kAttempt{2100, TimerDue{Timer::retry}, {"load 1 " + kInbox, "retry 1 off"}};
const Step kAttemptBegins{2100, LoadBegan{kInbox}, kBegins};

std::vector<Row> rows() {
  return {
      {"a load that commits and finishes",
       {{0, NavigationAsked{kInbox, "GET"}, {}},
        {0, LoadBegan{kInbox}, kBegins},
        {300, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}},
        {400, LoadFinished{}, {"memory check in 2000 ms", "notice finished" + kNotice}}}},

      // WebKitGTK reports a finish after every failure: it raises nothing.
      {"a load that fails before it commits raises no notice (Linux)",
       then(failed_at_first(kRefused), {{100, LoadFinished{}, {}}}), "The server isn’t answering"},
      {"a load that fails before it commits raises no notice (macOS)", failed_at_first(kRefusedMac),
       "The server isn’t answering"},

      // A frame of the page posts to the address the main frame is loading: its method is no
      // longer the main frame's, and the failure is still tried again.
      {"a frame's post to the address under way leaves the main frame's retry alone (Linux)",
       {{0, asked_for_inbox(LoadEngine::gtk), {}},
        {0, LoadBegan{kInbox}, kBegins},
        {50, NavigationAsked{kInbox, "POST", NavigationFrame::unknown}, {}},
        {100,
         kRefused,
         {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}},
        {100, LoadFinished{}, {}}},
       "Try again"},

      // A page already showing stays as the engine leaves it, whatever the reason.
      {"a load that commits and then fails raises started only",
       {{0, LoadBegan{kInbox}, kBegins},
        {300, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}},
        {900,
         LoadFailed{LoadEngine::gtk, "g-io-error-quark", 44, kInbox, "Connection closed", true},
         {"answered handled"}},
        {900, LoadFinished{}, {}}}},

      // The reload cancels the attempt under way, and the engine reports that cancellation as a
      // failure: the host's own load replaced it, so no next attempt follows from it.
      {"a reload replaces the attempt under way; its cancellation ends nothing (Linux)",
       then(failed_at_first(kRefused),
            {kAttempt,
             kAttemptBegins,
             {2200, ReloadAsked{}, {"reload 1"}},
             {2210,
              LoadFailed{LoadEngine::gtk, "WebKitNetworkError", 302, kInbox,
                         "Load request cancelled"},
              {kLineOff, kLineHidden, "answered engine"}},
             {2210, LoadFinished{}, {}},
             {2220, LoadBegan{kInbox}, kBegins},
             {2400,
              LoadCommitted{kInbox},
              {kLineOff, kLineHidden, "retry 1 off", "notice started" + kNotice}}})},
      {"the network's return replaces the host's page still loading; its cancellation ends "
       "nothing (macOS)",
       then(failed_at_first(kRefusedMac),
            {{110, LoadBegan{kInbox}, kBegins},
             {500, NetworkBack{}, {"load 1 " + kInbox, "retry 1 off"}},
             {510,
              LoadFailed{LoadEngine::cocoa, "NSURLErrorDomain", -999, kInbox, "cancelled"},
              {kLineOff, kLineHidden, "answered engine"}},
             {520, LoadBegan{kInbox}, kBegins}})},
      {"the network's return replaces the host's page still loading, which the engine names "
       "superseded (macOS)",
       then(failed_at_first(kRefusedMac),
            {{110, LoadBegan{kInbox}, kBegins},
             {500, NetworkBack{}, {"load 1 " + kInbox, "retry 1 off"}},
             {510, LoadSuperseded{}, {}},
             {520, LoadBegan{kInbox}, kBegins},
             {700,
              LoadCommitted{kInbox},
              {kLineOff, kLineHidden, "retry 1 off", "notice started" + kNotice}}})},

      // An empty answer (204) ends the attempt without a page and without a network reason: the
      // page on screen counts down to the next one.
      {"an attempt answered with no page leads to the next attempt (Linux)",
       then(failed_at_first(kRefused),
            {kAttempt,
             kAttemptBegins,
             {2200,
              LoadFailed{LoadEngine::gtk, "WebKitPolicyError", 102, kInbox,
                         "Frame load was interrupted"},
              {kLineOff, kLineHidden, "script 1", "retry 1 4000 ms", "answered engine"}},
             {2200, LoadFinished{}, {}}})},
      {"an attempt cancelled by nothing the host asked leads to the next attempt (Linux)",
       then(failed_at_first(kRefused),
            {kAttempt,
             kAttemptBegins,
             {2200,
              LoadFailed{LoadEngine::gtk, "WebKitNetworkError", 302, kInbox,
                         "Load request cancelled"},
              {kLineOff, kLineHidden, "script 1", "retry 1 4000 ms", "answered engine"}},
             {2200, LoadFinished{}, {}}})},
      {"an attempt answered with no page leads to the next attempt (macOS)",
       then(failed_at_first(kRefusedMac),
            {kAttempt,
             kAttemptBegins,
             {2200,
              LoadFailed{LoadEngine::cocoa, "WebKitErrorDomain", 102, kInbox,
                         "Frame load interrupted"},
              {kLineOff, kLineHidden, "script 1", "retry 1 4000 ms", "answered engine"}}})},

      // The network layer may end an attempt whose certificate it refused with a bare
      // cancellation: the page still names the certificate.
      {"a network-layer cancellation right after a refused certificate says not secure",
       {{0, asked_for_inbox(LoadEngine::gtk), {}},
        {0, LoadBegan{kInbox}, kBegins},
        {50, CertificateRefused{kInbox, kStranger}, {"answered engine"}},
        {60,
         kCancelledByNetworkLayer,
         {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}},
        {60, LoadFinished{}, {}}},
       "This connection is not secure"},
      {"a network-layer cancellation with no refused certificate could not be loaded",
       then(failed_at_first(kCancelledByNetworkLayer), {{100, LoadFinished{}, {}}}),
       "The page could not be loaded"},
      {"a network-layer cancellation after another address's certificate was refused could not "
       "be loaded",
       {{0, asked_for_inbox(LoadEngine::gtk), {}},
        {0, LoadBegan{kInbox}, kBegins},
        {50, CertificateRefused{"https://app.example.test/other", kStranger}, {"answered engine"}},
        {60,
         kCancelledByNetworkLayer,
         {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}}},
       "The page could not be loaded"},
      // The engine forgets the exception when its network process restarts.
      {"the development certificate refused is trusted and loaded again, once",
       {{0, asked_for_inbox(LoadEngine::gtk), {}},
        {0, LoadBegan{kInbox}, kBegins},
        {50,
         CertificateRefused{kInbox, kTrusted},
         {"trust certificate for app.example.test", "load 1 " + kInbox, "answered handled"}},
        {60, LoadBegan{kInbox}, kBegins},
        {70, CertificateRefused{kInbox, kTrusted}, {"answered engine"}},
        {80,
         LoadFailed{LoadEngine::gtk, "g-tls-error-quark", 3, kInbox,
                    "Unacceptable TLS certificate"},
         {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}}},
       "This connection is not secure"},

      // WebKit may report the content process's end as the load's failure too, before or after
      // the end itself: the end alone recovers, with one reload or one host's page.
      {"a load failing for the content process's end, then the end, reloads once (macOS)",
       {{0, LoadBegan{kInbox}, kBegins},
        {100, kProcessTerminated, {"answered handled"}},
        {100, ContentProcessEnded{}, {kLineOff, kLineHidden, "reload 1"}},
        {200, LoadBegan{kInbox}, kBegins},
        {300, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}}}},
      {"the content process's end, then the load failing for it, leaves the reload be (macOS)",
       {{0, LoadBegan{kInbox}, kBegins},
        {100, ContentProcessEnded{}, {kLineOff, kLineHidden, "reload 1"}},
        {110, LoadBegan{kInbox}, kBegins},
        {120, kProcessTerminated, {"answered handled"}},
        {300, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}}}},
      {"an attempt failing for the content process's end draws the host's page once (macOS)",
       then(failed_at_first(kRefusedMac),
            {kAttempt,
             kAttemptBegins,
             {2200, kProcessTerminated, {"answered handled"}},
             {2200,
              ContentProcessEnded{},
              {kLineOff, kLineHidden, "host page 1", "retry 1 4000 ms"}}}),
       "The server isn’t answering"},
      // The system's own error numbers reach the Mac engine's table, not the other's.
      {"a refused connection in the system's error numbers says the server isn't answering "
       "(macOS)",
       failed_at_first(
           LoadFailed{LoadEngine::cocoa, "NSPOSIXErrorDomain", 61, kInbox, "Connection refused"}),
       "The server isn’t answering"},
      // The host's page that fails to load is no longer asked for: a document the engine names
      // like it is the application's.
      {"a document like the host's page after the page itself failed is an arrival",
       then(failed_at_first(kRefused),
            {{100, LoadFinished{}, {}},
             {110, LoadBegan{kInbox}, kBegins},
             {120,
              LoadFailed{LoadEngine::gtk, "WebKitPolicyError", 102, kInbox, "interrupted"},
              {kLineOff, kLineHidden, "answered engine"}},
             {130,
              LoadCommitted{"about:blank", true},
              {"retry 1 off", "notice started" + kNotice}}})},

      {"the content process ending mid-load reloads the page",
       {{0, LoadBegan{kInbox}, kBegins},
        {100, ContentProcessEnded{}, {kLineOff, kLineHidden, "reload 1"}},
        {200, LoadBegan{kInbox}, kBegins},
        {300, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}},
        {400, LoadFinished{}, {"memory check in 2000 ms", "notice finished" + kNotice}}}},
      // Whatever was loading went with the process: a finish reported after it raises nothing.
      {"the content process ending after the commit reloads the page, and the load never "
       "finishes",
       {{0, LoadBegan{kInbox}, kBegins},
        {100, LoadCommitted{kInbox}, {kLineOff, kLineHidden, "notice started" + kNotice}},
        {200, ContentProcessEnded{}, {"reload 1"}},
        {210, LoadFinished{}, {}}}},

      // The hook hears of the host's page as of any other.
      {"the host's page committing is no arrival: the next attempt comes",
       then(failed_at_first(kRefused),
            {{100, LoadFinished{}, {}},
             {110, LoadBegan{kInbox}, kBegins},
             {150,
              LoadCommitted{"about:blank", true},
              {kLineOff, kLineHidden, "notice started" + kNotice}},
             {160, LoadFinished{}, {"memory check in 2000 ms", "notice finished" + kNotice}},
             kAttempt})},

      {"a retry timer already on its way when the page arrived loads nothing",
       then(failed_at_first(kRefused),
            {{100, LoadFinished{}, {}},
             {1000, LoadBegan{kInbox}, kBegins},
             {1200,
              LoadCommitted{kInbox},
              {kLineOff, kLineHidden, "retry 1 off", "notice started" + kNotice}},
             {2100, TimerDue{Timer::retry}, {"retry 1 off"}},
             {2100, TimerDue{Timer::progress}, {}},
             {3000, NetworkBack{}, {}}})},
  };
}

// The backend of the row under way: the hook notes its notices among the backend's calls.
test::FakeBackend* g_backend = nullptr;

void recording_page_load(WebView& /*webview*/, const PageLoadNotice& notice) {
  g_backend->events.push_back(
      (notice.event == PageLoadEvent::started ? "notice started " : "notice finished ") +
      notice.url.text());
}

AppSettings settings_trusting_the_development_certificate() {
  BuildInputs inputs = test::test_inputs();
  inputs.trusted_certificate_pem = kTrustedPem;
  return build_app_settings(inputs);
}

const Core::Clock::time_point kStart = Core::Clock::time_point{} + 1h;

// Feeds one input to the core; the engine's answer is noted where the engine asks for one.
void feed(Core& core, test::FakeBackend& backend, const Input& input, Core::Clock::time_point now) {
  if (const auto* event = std::get_if<EngineEvent>(&input)) {
    const EngineAnswer answer = core.engine_event(1, *event, now);
    if (std::holds_alternative<LoadFailed>(*event) ||
        std::holds_alternative<CertificateRefused>(*event)) {
      backend.events.push_back(answer == EngineAnswer::handled ? "answered handled"
                                                               : "answered engine");
    }
  } else if (const auto* timer = std::get_if<TimerDue>(&input)) {
    core.timer_fired(timer->timer, 1, now);
  } else if (std::holds_alternative<NetworkBack>(input)) {
    test::network_back(core, now);
  } else {
    core.reload(1);
  }
}

void run(const Row& row) {
  SCOPED_TRACE(row.name);
  test::FakeBackend backend;
  g_backend = &backend;
  Core core(Builder::make_default().on_page_load(&recording_page_load),
            settings_trusting_the_development_certificate(), backend, test::test_key());
  backend.launch(core);
  for (const Step& step : row.steps) {
    backend.events.clear();
    feed(core, backend, step.input, kStart + std::chrono::milliseconds(step.at_ms));
    EXPECT_EQ(backend.events, step.then) << "at " << step.at_ms << " ms";
  }
  if (row.page_says != nullptr) {
    EXPECT_NE(backend.host_page.find(row.page_says), std::string::npos) << backend.host_page;
  }
}

TEST(EngineEvents, EachSequenceLeadsToItsOperationsAndNotices) {
  for (const Row& row : rows()) {
    run(row);
  }
}

// The host's page committing forgets the refusal; the page on screen still names it, and the
// attempt that the network layer then cancels keeps its reason. The page says the same, so only
// its countdown restarts, in place: the engine's words, which a page naming its reason does not
// show, differ, and must not have it drawn anew.
TEST(EngineEvents, TheCertificatesPageKeepsItsReasonAndCountsDownInPlace) {
  run(
      {"a network-layer cancellation of an attempt at the address whose page names its "
       "certificate keeps saying not secure",
       {{0, asked_for_inbox(LoadEngine::gtk), {}},
        {0, LoadBegan{kInbox}, kBegins},
        {50, CertificateRefused{kInbox, kStranger}, {"answered engine"}},
        {60,
         LoadFailed{LoadEngine::gtk, "g-tls-error-quark", 3, kInbox,
                    "Unacceptable TLS certificate"},
         {kLineOff, kLineHidden, "host page 1", "retry 1 2000 ms", "answered handled"}},
        {60, LoadFinished{}, {}},
        {70, LoadBegan{kInbox}, kBegins},
        {90,
         LoadCommitted{"about:blank", true},
         {kLineOff, kLineHidden, "notice started" + kNotice}},
        {100, LoadFinished{}, {"memory check in 2000 ms", "notice finished" + kNotice}},
        kAttempt,
        kAttemptBegins,
        {2200,
         kCancelledByNetworkLayer,
         {kLineOff, kLineHidden, "script 1", "retry 1 4000 ms", "answered handled"}},
        {2200, LoadFinished{}, {}}},
       "This connection is not secure"});
}

// The address of the document on screen is the one the engine reported at its commit, the host's
// page's own included.
TEST(EngineEvents, TheCommittedAddressIsTheEnginesOwn) {
  test::FakeBackend backend;
  g_backend = &backend;
  Core core(Builder::make_default(), test::test_settings(), backend, test::test_key());
  backend.launch(core);
  EXPECT_EQ(core.committed_address(1), "");
  core.engine_event(1, LoadBegan{kInbox}, kStart);
  EXPECT_EQ(core.committed_address(1), "");
  core.engine_event(1, LoadCommitted{kInbox}, kStart);
  EXPECT_EQ(core.committed_address(1), kInbox);
  core.engine_event(1, LoadCommitted{"about:blank", true}, kStart);
  EXPECT_EQ(core.committed_address(1), "about:blank");
  EXPECT_EQ(core.committed_address(42), "");
}

}  // namespace
}  // namespace mt::shell
