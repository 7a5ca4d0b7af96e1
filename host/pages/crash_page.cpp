#include "host/pages/crash_page.h"

#include <cstddef>

#include "host/pages/page_template.h"

namespace mt {
namespace embedded {
extern const unsigned char crash_page_html[];
extern const std::size_t crash_page_html_size;
}  // namespace embedded

std::string crash_page(std::string_view reload_address) {
  return fill_page(
      {reinterpret_cast<const char*>(embedded::crash_page_html), embedded::crash_page_html_size},
      {{"@RELOAD_ADDRESS@", std::string(reload_address)}});
}

}  // namespace mt
