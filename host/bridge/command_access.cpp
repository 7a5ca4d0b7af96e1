#include "host/bridge/command_access.h"

#include <algorithm>

#include "common/origin.h"
#include "common/text.h"
#include "host/bridge/bridge_names.h"
#include "host/bridge/glob.h"

namespace mt {
namespace {

constexpr std::string_view kGroupPrefix = "plugin:";

bool grant_applies(const Grant& grant, std::string_view window_label,
                   std::string_view webview_label, const Url& origin) {
  const auto matches_any = [](const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, label); });
  };
  const bool origin_matches =
      !grant.origin_pattern || glob_match(*grant.origin_pattern, Origin::of(origin).text());
  return origin_matches && (matches_any(grant.window_patterns, window_label) ||
                            matches_any(grant.webview_patterns, webview_label));
}

bool any_grant_applies(const std::map<std::string, std::vector<Grant>>& table,
                       std::string_view command, std::string_view window_label,
                       std::string_view webview_label, const Url& origin) {
  const auto entry = table.find(std::string(command));
  if (entry == table.end()) {
    return false;
  }
  return std::any_of(entry->second.begin(), entry->second.end(), [&](const Grant& grant) {
    return grant_applies(grant, window_label, webview_label, origin);
  });
}

// The shell's internal channel: answers with the bytes queued under the request's channel number.
CommandAnswer fetch_channel_data(const CommandRequest& request,
                                 std::map<std::uint32_t, std::string>& channel_data) {
  const std::string* header = find_header(request.headers, bridge_names::kChannelHeader);
  const auto channel = header == nullptr ? std::nullopt : parse_decimal_u32(*header);
  if (!channel) {
    return refusal("missing channel id header");
  }
  const auto queued = channel_data.find(*channel);
  if (queued == channel_data.end()) {
    return refusal("data not found");
  }
  CommandAnswer answer{true, Bytes{std::move(queued->second)}};
  channel_data.erase(queued);
  return answer;
}

CommandAnswer not_found(std::string_view command) {
  return refusal("Command " + std::string(command) + " not found");
}

}  // namespace

PageKind classify_page(const Url& origin, const Url& base_page_address,
                       std::span<const std::string_view> custom_schemes) {
  const bool custom = std::find(custom_schemes.begin(), custom_schemes.end(), origin.scheme()) !=
                      custom_schemes.end();
  if (custom || same_origin(Origin::of(origin), Origin::of(base_page_address))) {
    return PageKind::own;
  }
  return PageKind::foreign;
}

CommandName split_command_name(std::string_view name) {
  if (!name.starts_with(kGroupPrefix)) {
    return {false, {}, std::string(name)};
  }
  const std::string_view rest = name.substr(kGroupPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) {
    return {true, std::string(rest), {}};
  }
  return {true, std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

GrantMatch find_grant(const GrantSet& grants, std::string_view command,
                      std::string_view window_label, std::string_view webview_label,
                      const Url& origin) {
  if (any_grant_applies(grants.denied_commands, command, window_label, webview_label, origin)) {
    return GrantMatch::denied;
  }
  if (any_grant_applies(grants.allowed_commands, command, window_label, webview_label, origin)) {
    return GrantMatch::allowed;
  }
  return GrantMatch::none;
}

CommandAnswer refusal(std::string message) {
  return {false, nlohmann::json(std::move(message))};
}

CommandOutcome decide_command(const CommandRequest& request, const AccessContext& context) {
  if (!context.key.matches(request.key)) {
    return WrongKey{};
  }
  const PageKind page =
      classify_page(request.origin, context.base_page_address, context.custom_schemes);
  GrantMatch grant = GrantMatch::none;
  bool app_grants_present = false;
  {
    const std::lock_guard lock(context.grants_lock);
    grant = find_grant(context.grants, request.command, context.window_label, context.webview_label,
                       request.origin);
    app_grants_present = context.grants.app_grants_present;
  }
  const CommandName name = split_command_name(request.command);
  if (request.command == bridge_names::kChannelFetchCommand) {
    return fetch_channel_data(request, context.channel_data);
  }
  const bool check_applies = name.is_group || page == PageKind::foreign || app_grants_present;
  if (check_applies && grant != GrantMatch::allowed) {
    return refusal("Command " + request.command + " not allowed by ACL");
  }
  // No group but the channel handles commands, and the application defines none.
  return not_found(name.command);
}

}  // namespace mt
