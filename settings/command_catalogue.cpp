/*
 * Expands one constant table of commands into the full catalogue of permissions. Each table row
 * becomes a manifest with two permissions per command and a default set, and a last manifest,
 * "core", ties the rows together through their default sets. Permissions and sets refer to one
 * another by name only, so the spelling made here is what links them. A new command needs just a
 * table entry; the names and set membership follow from it.
 */
#include "settings/command_catalogue.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace mt {
namespace {

// A command, and whether the group's default set allows it: the default sets hold the commands
// that only read state.
struct CommandEntry {
  // Spelled with underscores, as the command itself is; the hyphenated form is used only in
  // permission names.
  std::string_view name;
  // True puts the command's allow permission into the group's default set. False still creates
  // both permissions, but they have to be named explicitly.
  bool in_default;
};

struct GroupCommands {
  // Copying this list copies a view, not the entries. The entries of kGroups last for the whole
  // run because the table has static storage.
  std::string_view group;
  std::initializer_list<CommandEntry> commands;
};

// clang-format off
const GroupCommands kGroups[] = {
  {"core:path", {{"resolve_directory", true}, {"resolve", true}, {"normalize", true},
                 {"join", true}, {"dirname", true}, {"extname", true}, {"basename", true},
                 {"is_absolute", true}}},
  {"core:event", {{"listen", true}, {"unlisten", true}, {"emit", true}, {"emit_to", true}}},
  {"core:window", {{"get_all_windows", true}, {"scale_factor", true}, {"inner_position", true},
                   {"outer_position", true}, {"inner_size", true}, {"outer_size", true},
                   {"is_fullscreen", true}, {"is_minimized", true}, {"is_maximized", true},
                   {"is_focused", true}, {"is_visible", true}, {"title", true}, {"theme", true},
                   {"create", false}, {"center", false}, {"set_title", false},
                   {"set_size", false}, {"set_min_size", false}, {"set_position", false},
                   {"set_fullscreen", false}, {"set_focus", false}, {"maximize", false},
                   {"unmaximize", false}, {"toggle_maximize", false},
                   {"internal_toggle_maximize", false}, {"minimize", false},
                   {"unminimize", false}, {"show", false}, {"hide", false}, {"close", false},
                   {"destroy", false}, {"start_dragging", false},
                   {"start_resize_dragging", false}, {"set_always_on_top", false},
                   {"request_user_attention", false}, {"set_icon", false}}},
  {"core:webview", {{"get_all_webviews", true}, {"webview_position", true},
                    {"webview_size", true}, {"create_webview", false}, {"print", false},
                    {"set_webview_size", false}, {"set_webview_position", false},
                    {"set_webview_focus", false}, {"set_webview_zoom", false},
                    {"set_webview_background_color", false}, {"clear_all_browsing_data", false},
                    {"webview_close", false}}},
  {"core:app", {{"version", true}, {"name", true}, {"identifier", true},
                {"default_window_icon", false}, {"app_show", false}, {"app_hide", false},
                {"set_app_theme", false}}},
  {"core:image", {{"new", true}, {"from_bytes", true}, {"from_path", true}, {"rgba", true},
                  {"size", true}}},
  {"core:resources", {{"close", true}}},
  {"core:menu", {{"new", true}, {"items", true}, {"get", true}, {"text", true},
                 {"is_enabled", true}, {"is_checked", true}, {"append", false},
                 {"prepend", false}, {"insert", false}, {"remove", false}, {"popup", false},
                 {"set_as_app_menu", false}, {"set_as_window_menu", false},
                 {"set_text", false}, {"set_enabled", false}, {"set_checked", false},
                 {"set_accelerator", false}}},
  {"core:tray", {{"new", true}, {"get_by_id", true}, {"remove_by_id", false},
                 {"set_icon", false}, {"set_menu", false}, {"set_tooltip", false},
                 {"set_title", false}, {"set_visible", false}}},
};
// clang-format on

CommandGroupManifest group_manifest(const GroupCommands& group) {
  CommandGroupManifest manifest;
  // Creating the set before the loop gives a group a "default" set even if none of its commands
  // belongs to it; the set would then be empty.
  std::vector<std::string>& defaults = manifest.sets["default"];
  for (const CommandEntry& entry : group.commands) {
    const std::string command(entry.name);
    const std::string allow = "allow-" + kebab_case(command);
    // For "set_icon" the key is "allow-set-icon" while the permission holds "set_icon". Two
    // commands that differ only in underscore and hyphen would share a key, and the later would
    // overwrite the earlier.
    manifest.permissions[allow] = CommandPermission{{command}, {}};
    manifest.permissions["deny-" + kebab_case(command)] = CommandPermission{{}, {command}};
    if (entry.in_default) {
      // The set stores the permission's name, not the command, and keeps the order of the table.
      // Deny permissions are never put in it.
      defaults.push_back(allow);
    }
  }
  return manifest;
}

}  // namespace

std::string kebab_case(const std::string& command) {
  std::string kebab = command;
  // Replaces character for character, so the length stays the same and capitals are left as they
  // are.
  std::replace(kebab.begin(), kebab.end(), '_', '-');
  return kebab;
}

CommandCatalogue shell_command_catalogue() {
  CommandCatalogue catalogue;
  CommandGroupManifest core;
  std::vector<std::string>& core_defaults = core.sets["default"];
  for (const GroupCommands& group : kGroups) {
    // emplace keeps the first entry for a name, so group names in the table must be distinct.
    catalogue.emplace(std::string(group.group), group_manifest(group));
    // "core:path" is listed as "core:path:default": the group's name, a colon, then the name of
    // its set.
    core_defaults.push_back(std::string(group.group) + ":default");
  }
  // Added last, once its set has collected every group. It has no permissions of its own, and
  // `core_defaults` must not be used after this move.
  catalogue.emplace("core", std::move(core));
  return catalogue;
}

}  // namespace mt
