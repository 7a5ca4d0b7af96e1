// The menu text functions on any application name or stored item text. The first byte picks the
// word of an application item ("a", "b", "c" in the seeds); the rest is the text.

#include <array>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "host/menu/linux_menu.h"
#include "host/menu/menu_model.h"

namespace {

// How a GTK label with use-underline on reads its text: "__" shows "_", "_x" shows "x" and makes
// the first such x the mnemonic, a "_" at the very end shows as itself.
struct GtkLabel {
  std::string shown;
  std::optional<char> mnemonic;
};

GtkLabel read_gtk_label(std::string_view label) {
  GtkLabel read;
  for (std::size_t at = 0; at < label.size(); ++at) {
    if (label[at] != '_' || at + 1 == label.size()) {
      read.shown += label[at];
      continue;
    }
    const char next = label[++at];
    if (next != '_' && !read.mnemonic) {
      read.mnemonic = next;
    }
    read.shown += next;
  }
  return read;
}

// The mnemonic that stored text asks for: the character after the first single "&".
std::optional<char> stored_mnemonic(std::string_view stored) {
  for (std::size_t at = 0; at + 1 < stored.size(); ++at) {
    if (stored[at] == '&') {
      if (stored[at + 1] != '&') {
        return stored[at + 1];
      }
      ++at;
    }
  }
  return std::nullopt;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Stored text shows the same on a Linux menu as anywhere else, and marks the same mnemonic.
void check_gtk_label(std::string_view stored) {
  const GtkLabel label = read_gtk_label(mt::gtk_mnemonic(stored));
  MT_FUZZ_CHECK(label.shown == mt::remove_mnemonic_markers(stored));
  const auto wanted = stored_mnemonic(stored);
  if (!wanted) {
    MT_FUZZ_CHECK(!label.mnemonic);
  } else if (*wanted != '_') {
    // GTK cannot make "_" a mnemonic; any other character it can.
    MT_FUZZ_CHECK(label.mnemonic == wanted);
  }
}

// The application's name changes item text only, never the menus' shape or what items do.
void check_menu_shape(std::string_view name) {
  const auto plain = mt::linux_menu(mt::default_menu_bar("Marvek Tolin", "1.0.0", std::nullopt));
  const auto named = mt::linux_menu(mt::default_menu_bar("Marvek Tolin", "1.0.0", name));
  MT_FUZZ_CHECK(plain.size() == named.size());
  for (std::size_t menu = 0; menu < plain.size(); ++menu) {
    MT_FUZZ_CHECK(plain[menu].label == named[menu].label);
    MT_FUZZ_CHECK(plain[menu].items.size() == named[menu].items.size());
    for (std::size_t item = 0; item < plain[menu].items.size(); ++item) {
      const mt::LinuxMenuItem& a = plain[menu].items[item];
      const mt::LinuxMenuItem& b = named[menu].items[item];
      MT_FUZZ_CHECK(a.action == b.action && a.accelerator == b.accelerator &&
                    a.key_left_to_engine == b.key_left_to_engine);
      MT_FUZZ_CHECK(a.label.empty() == b.label.empty());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  constexpr std::array<std::string_view, 3> kWords = {"About", "Hide", "Quit"};
  const std::string_view word = kWords[data[0] % kWords.size()];
  const std::string_view text = mt::fuzz::as_text(data + 1, size - 1);

  const std::string removed = mt::remove_mnemonic_markers(text);
  MT_FUZZ_CHECK(removed.size() <= text.size());
  check_gtk_label(text);

  // A name is shown as it is, trimmed, and never marks a mnemonic.
  const std::string item = mt::app_item_text(word, text);
  const std::string_view name = trim(text);
  const std::string expected =
      name.empty() ? std::string(word) : std::string(word) + " " + std::string(name);
  MT_FUZZ_CHECK(mt::remove_mnemonic_markers(item) == expected);
  MT_FUZZ_CHECK(!stored_mnemonic(item));
  check_gtk_label(item);
  check_menu_shape(text);
  return 0;
}
