#include "host/bridge/page_script.h"

#include <cstddef>

#include "common/text.h"
#include "host/bridge/bridge_names.h"

namespace mt {
namespace embedded {
extern const unsigned char page_script_js[];
extern const std::size_t page_script_js_size;
}  // namespace embedded

std::string_view page_script_template() {
  return {reinterpret_cast<const char*>(embedded::page_script_js), embedded::page_script_js_size};
}

std::string page_script(std::string_view script_template, std::string_view key) {
  return replace_all(script_template, bridge_names::kKeyPlaceholder, key);
}

std::string page_script(std::string_view key) {
  return page_script(page_script_template(), key);
}

}  // namespace mt
