#include "host/bridge/page_script.h"

#include <cstddef>

#include "host/bridge/bridge_names.h"

namespace mt {
namespace embedded {
extern const unsigned char page_script_js[];
extern const std::size_t page_script_js_size;
}  // namespace embedded

std::string_view page_script_template() {
  return {reinterpret_cast<const char*>(embedded::page_script_js), embedded::page_script_js_size};
}

std::string page_script(std::string_view key) {
  std::string script(page_script_template());
  const auto at = script.find(bridge_names::kKeyPlaceholder);
  if (at != std::string::npos) {
    script.replace(at, bridge_names::kKeyPlaceholder.size(), key);
  }
  return script;
}

}  // namespace mt
