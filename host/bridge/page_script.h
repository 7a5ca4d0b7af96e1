#pragma once

#include <string>
#include <string_view>

namespace mt {

// The bridge script, as built into the program, with the placeholder for the key.
std::string_view page_script_template();

// `script_template` with `key` written in place of every key placeholder.
std::string page_script(std::string_view script_template, std::string_view key);

// The script placed in every top-level document: the built-in template with `key` written in.
std::string page_script(std::string_view key);

}  // namespace mt
