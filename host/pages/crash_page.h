#pragma once

#include <string>
#include <string_view>

namespace mt {

// The host's own page for a web view whose page keeps ending its content process: it says so,
// and its Reload button loads `reload_address` again.
std::string crash_page(std::string_view reload_address);

}  // namespace mt
