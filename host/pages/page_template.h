#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace mt {

// What one placeholder of a host page's template becomes: text, escaped as it is filled in, or
// markup that the page's own code built from escaped text.
struct Placeholder {
  std::string_view name;
  std::string value;
  bool markup = false;
};

// `page_template` with every occurrence of each placeholder filled in, in order, and the host's
// look (@BACKGROUND@, @ACCENT@) after them.
std::string fill_page(std::string_view page_template, std::initializer_list<Placeholder> values);

}  // namespace mt
