#pragma once

#include <string>
#include <string_view>

namespace mt {

// The bridge script, as built into the program, with the placeholder for the key.
std::string_view page_script_template();

// The script placed in every top-level document: the template with `key` written in.
std::string page_script(std::string_view key);

}  // namespace mt
