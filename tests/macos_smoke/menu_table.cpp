// Prints the menu bar the app installs on macOS, as the portable model reads it for AppKit, so
// that the smoke run compares what System Events finds with the same table the app is built
// from. Usage: mt-menu-table NAME VERSION [RUNNING_NAME]; the running application's name is the
// package's name unless given.
#include <cstdint>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "host/menu/mac_menu.h"
#include "host/menu/menu_model.h"

namespace {

nlohmann::json modifier_names(std::uint64_t mask) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& [bit, name] :
       {std::pair{mt::kAppKitControl, "control"}, std::pair{mt::kAppKitOption, "option"},
        std::pair{mt::kAppKitShift, "shift"}, std::pair{mt::kAppKitCommand, "command"}}) {
    if ((mask & bit) != 0U) {
      names.push_back(name);
    }
  }
  return names;
}

nlohmann::json item_json(const mt::MacMenuItem& item) {
  if (item.role == mt::MacMenuItem::Role::separator) {
    return {{"separator", true}};
  }
  // Every item is created enabled; AppKit's validation may turn it off where nothing answers it.
  return {{"title", item.title},
          {"key", item.key_equivalent},
          {"modifiers", item.key_equivalent.empty() ? nlohmann::json::array()
                                                    : modifier_names(item.modifier_mask)},
          {"action", item.role == mt::MacMenuItem::Role::about      ? "about"
                     : item.role == mt::MacMenuItem::Role::services ? "services"
                                                                    : std::string(item.selector)},
          {"enabled", true}};
}

void print_table(std::string_view name, std::string_view version,
                 std::optional<std::string_view> running) {
  const mt::MenuBar bar = mt::default_menu_bar(name, version, running);
  const mt::MacMenuBar mac = mt::mac_menu(bar);
  nlohmann::json menus = nlohmann::json::array();
  for (std::size_t i = 0; i < mac.submenus.size(); ++i) {
    nlohmann::json items = nlohmann::json::array();
    for (const mt::MacMenuItem& item : mac.submenus[i].items) {
      items.push_back(item_json(item));
    }
    menus.push_back({{"title", mac.submenus[i].title},
                     {"enabled", mac.submenus[i].enabled},
                     {"windows_menu", mac.windows_menu == i},
                     {"help_menu", mac.help_menu == i},
                     {"items", items}});
  }
  const nlohmann::json table = {
      {"about", {{"name", bar.about.name}, {"version", bar.about.version}}}, {"menus", menus}};
  std::cout << table.dump(2) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: mt-menu-table NAME VERSION [RUNNING_NAME]\n";
    return 2;
  }
  const std::string_view name = argv[1];
  try {
    print_table(name, argv[2], argc == 4 ? std::optional<std::string_view>(argv[3]) : name);
  } catch (const std::exception& error) {
    std::cerr << "mt-menu-table: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
