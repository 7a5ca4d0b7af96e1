#pragma once

#include <map>
#include <string>
#include <vector>

namespace mt {

// One permission: the commands it allows or denies.
struct CommandPermission {
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  friend bool operator==(const CommandPermission&, const CommandPermission&) = default;
};

// The permissions of one command group, and its named sets of them ("default" among them).
struct CommandGroupManifest {
  std::map<std::string, CommandPermission> permissions;
  std::map<std::string, std::vector<std::string>> sets;
  friend bool operator==(const CommandGroupManifest&, const CommandGroupManifest&) = default;
};

// The shell's command groups by name. It describes permissions; it grants nothing by itself.
using CommandCatalogue = std::map<std::string, CommandGroupManifest>;

// "core" and its nine groups: for every command an "allow-" and a "deny-" permission in kebab
// case, and a "default" set; core's default set names the groups' default sets.
CommandCatalogue shell_command_catalogue();

// "set_app_theme" → "set-app-theme".
std::string kebab_case(const std::string& command);

}  // namespace mt
