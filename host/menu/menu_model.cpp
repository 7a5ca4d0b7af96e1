#include "host/menu/menu_model.h"

#include <algorithm>

namespace mt {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

MenuItem item(std::string text, MenuAction action, std::optional<char> key = std::nullopt,
              unsigned modifiers = 0) {
  return {std::move(text), key, modifiers, action};
}

MenuItem separator() {
  return {};
}

}  // namespace

std::string app_item_text(std::string_view word, std::optional<std::string_view> app_name) {
  const std::string_view name = app_name ? trim(*app_name) : std::string_view();
  std::string text(word);
  if (name.empty()) {
    return text;
  }
  text += ' ';
  for (const char c : name) {
    text += c;
    if (c == '&') {
      text += '&';
    }
  }
  return text;
}

std::string remove_mnemonic_markers(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size()) {
      shown += text[++i];
    }
  }
  return shown;
}

MenuBar default_menu_bar(std::string_view package_name, std::string_view version,
                         std::optional<std::string_view> app_name) {
  MenuBar bar;
  bar.about = {std::string(package_name), std::string(version)};
  bar.submenus = {
      {std::string(package_name),
       true,
       {item(app_item_text("About", app_name), MenuAction::about), separator(),
        item("Services", MenuAction::services), separator(),
        item(app_item_text("Hide", app_name), MenuAction::hide, 'h', kCommand),
        item("Hide Others", MenuAction::hide_others, 'h', kOption | kCommand), separator(),
        item(app_item_text("Quit", app_name), MenuAction::quit, 'q', kCommand)},
       std::nullopt},
      {"File",
       true,
       {item("C&lose Window", MenuAction::close_window, 'w', kCommand)},
       std::nullopt},
      {"Edit",
       true,
       {item("Undo", MenuAction::undo, 'z', kCommand),
        item("Redo", MenuAction::redo, 'z', kShift | kCommand), separator(),
        item("Cu&t", MenuAction::cut, 'x', kCommand),
        item("&Copy", MenuAction::copy, 'c', kCommand),
        item("&Paste", MenuAction::paste, 'v', kCommand),
        item("Select &All", MenuAction::select_all, 'a', kCommand)},
       std::nullopt},
      {"View",
       true,
       {item("Toggle Full Screen", MenuAction::toggle_full_screen, 'f', kControl | kCommand)},
       std::nullopt},
      {"Window",
       true,
       {item("&Minimize", MenuAction::minimize, 'm', kCommand), item("Zoom", MenuAction::zoom),
        separator(), item("C&lose Window", MenuAction::close_window, 'w', kCommand)},
       std::string(kWindowMenuMarker)},
      {"Help", true, {}, std::string(kHelpMenuMarker)},
  };
  return bar;
}

const Submenu* find_marked(const MenuBar& bar, std::string_view marker) {
  const auto it =
      std::find_if(bar.submenus.begin(), bar.submenus.end(),
                   [marker](const Submenu& submenu) { return submenu.marker == marker; });
  return it == bar.submenus.end() ? nullptr : &*it;
}

}  // namespace mt
