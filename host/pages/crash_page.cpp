#include "host/pages/crash_page.h"

#include <cstddef>

#include "host/pages/html_text.h"

namespace mt {
namespace embedded {
extern const unsigned char crash_page_html[];
extern const std::size_t crash_page_html_size;
}  // namespace embedded

namespace {

constexpr std::string_view kPlaceholder = "@RELOAD_ADDRESS@";

}  // namespace

std::string crash_page(std::string_view reload_address) {
  std::string page(reinterpret_cast<const char*>(embedded::crash_page_html),
                   embedded::crash_page_html_size);
  const auto at = page.find(kPlaceholder);
  if (at != std::string::npos) {
    page.replace(at, kPlaceholder.size(), html_escaped(reload_address));
  }
  return page;
}

}  // namespace mt
