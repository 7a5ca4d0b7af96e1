#include "host/pages/failure_page.h"

#include <cstddef>
#include <string_view>

#include "host/pages/html_text.h"
#include "host/pages/page_template.h"

namespace mt {
namespace embedded {
extern const unsigned char failure_page_html[];
extern const std::size_t failure_page_html_size;
}  // namespace embedded

namespace {

// The engine's message is shown for what it says, not as a channel: long ones are cut.
constexpr std::size_t kMessageLimit = 200;

struct Words {
  std::string_view title;
  std::string_view before_host;
  std::string_view after_host;
};

Words words_for(LoadFailureReason reason) {
  switch (reason) {
    case LoadFailureReason::offline:
      return {"You’re offline", "This computer isn’t connected to a network, so ",
              " can’t be reached. The page will load once the connection is back."};
    case LoadFailureReason::host_not_found:
      return {"Server not found", "The server ",
              " could not be found. Check your connection to your organisation’s network "
              "(a VPN, for example)."};
    case LoadFailureReason::no_answer:
      return {"The server isn’t answering", "",
              " did not answer. It may be down for maintenance, or out of reach from this "
              "network."};
    case LoadFailureReason::untrusted_certificate:
      return {"This connection is not secure", "The identity of ",
              " could not be verified, so the page was not loaded and nothing was sent to it."};
    case LoadFailureReason::other:
      break;
  }
  return {"The page could not be loaded", "Something went wrong while connecting to ", "."};
}

}  // namespace

std::string failure_page(const FailurePage& failure) {
  const std::string_view template_text(reinterpret_cast<const char*>(embedded::failure_page_html),
                                       embedded::failure_page_html_size);
  const Words words = words_for(failure.reason);
  const std::string host = "<span class=\"host\">" + html_escaped(failure.host) + "</span>";

  std::string detail;
  if (failure.reason == LoadFailureReason::other && !failure.engine_message.empty()) {
    std::string message = failure.engine_message.substr(0, kMessageLimit);
    detail = "<p class=\"detail\">" + html_escaped(message) + "</p>";
  }
  std::string status;
  if (failure.retry_in) {
    status = "<p class=\"status\" id=\"status\" data-countdown data-seconds=\"" +
             std::to_string(failure.retry_in->count()) + "\"></p>";
  }
  std::string actions;
  if (failure.repeatable) {
    actions = "<a id=\"retry\" class=\"primary\" href=\"" + html_escaped(failure.address) +
              "\">Try again</a>";
  } else {
    detail +=
        "<p class=\"notice\">What you sent did not reach the server, and it has not been "
        "sent again. Go back to send it once more.</p>";
    actions = "<a id=\"back\" class=\"primary\" href=\"#\">Go back</a>";
  }
  if (!failure.start_address.empty()) {
    actions += "<a id=\"start\" class=\"secondary\" href=\"" + html_escaped(failure.start_address) +
               "\">Back to " + html_escaped(failure.app_name) + "</a>";
  }

  return fill_page(template_text,
                   {{"@DETAIL@", detail, true},
                    {"@STATUS@", status, true},
                    {"@ACTIONS@", actions, true},
                    {"@EXPLANATION@",
                     html_escaped(words.before_host) + host + html_escaped(words.after_host), true},
                    {"@TITLE@", std::string(words.title)},
                    {"@APP_NAME@", failure.app_name}});
}

bool differs_only_in_countdown(const FailurePage& shown, const FailurePage& next) {
  if (!shown.retry_in || !next.retry_in) {
    return false;
  }
  FailurePage same = next;
  same.retry_in = shown.retry_in;
  return same == shown;
}

std::string failure_countdown_script(std::chrono::seconds seconds) {
  return "(() => { const status = document.getElementById('status');"
         " if (status && status.hasAttribute('data-countdown')) {"
         " status.dataset.seconds = '" +
         std::to_string(seconds.count()) + "'; status.dispatchEvent(new Event('restart')); } })();";
}

}  // namespace mt
