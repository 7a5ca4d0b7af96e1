#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/command_catalogue.h"

namespace mt {

// Where a grant applies: window and web-view label patterns, and the pages' origins.
struct Grant {
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  std::optional<std::string> origin_pattern;
  std::vector<std::uint64_t> scope_ids;
};

struct Scope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// The resolved result of every capability: what the host consults for each command request.
struct GrantSet {
  std::map<std::string, std::vector<Grant>> allowed_commands;
  std::map<std::string, std::vector<Grant>> denied_commands;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;
  bool app_grants_present = false;
};

// Part of the compiled-in record. Read: `grants`, by the command bridge for every request; the
// catalogue only describes the commands and is record only.
struct AccessControl {
  CommandCatalogue catalogue;
  GrantSet grants;
};

}  // namespace mt
