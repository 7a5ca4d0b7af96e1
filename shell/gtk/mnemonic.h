#pragma once

#include <string>
#include <string_view>

namespace mt::shell::gtk {

// A button's words with its first letter as the toolkit's keyboard mnemonic (Alt and the letter).
inline std::string mnemonic(std::string_view words) {
  return "_" + std::string(words);
}

}  // namespace mt::shell::gtk
