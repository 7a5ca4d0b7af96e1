#include "host/navigation/crash_page.h"

#include <cstddef>

namespace mt {
namespace embedded {
extern const unsigned char crash_page_html[];
extern const std::size_t crash_page_html_size;
}  // namespace embedded

namespace {

constexpr std::string_view kPlaceholder = "@RELOAD_ADDRESS@";

// The address goes into an attribute value: nothing in it may end the attribute or the tag.
std::string html_attribute(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string crash_page(std::string_view reload_address) {
  std::string page(reinterpret_cast<const char*>(embedded::crash_page_html),
                   embedded::crash_page_html_size);
  const auto at = page.find(kPlaceholder);
  if (at != std::string::npos) {
    page.replace(at, kPlaceholder.size(), html_attribute(reload_address));
  }
  return page;
}

}  // namespace mt
