#include "host/dialogs/dialog_texts.h"

namespace mt {

std::string dialog_site_line(const Origin& frame, const Origin& application,
                             std::string_view application_name) {
  if (frame.host.empty()) {
    return "A page with no address says:";
  }
  std::string site = frame.text();
  // "https://" is what every site is expected to be; anything else stays visible.
  if (site.starts_with("https://")) {
    site.erase(0, 8);
  }
  if (same_origin(frame, application)) {
    return std::string(application_name) + " (" + site + ") says:";
  }
  return site + " says:";
}

}  // namespace mt
