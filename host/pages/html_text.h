#pragma once

#include <string>
#include <string_view>

namespace mt {

// `text` made safe for the host's own pages, in element content and in quoted attribute values
// alike. '@' is encoded too, so that no text can pass for one of the pages' placeholders.
std::string html_escaped(std::string_view text);

}  // namespace mt
