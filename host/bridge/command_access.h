#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/url.h"
#include "host/bridge/bridge_key.h"
#include "host/bridge/command_request.h"
#include "settings/access_control.h"

namespace mt {

// Whether a page belongs to the application or to another site.
enum class PageKind { own, foreign };

// Pages on the application-file scheme at `localhost`, pages of the web application's own site,
// and pages on a custom scheme of the web view belong to the application.
PageKind classify_page(const Url& origin, const Url& base_page_address,
                       std::span<const std::string_view> custom_schemes);

// A command name taken apart: "plugin:<group>|<command>" names a group's command (the command
// is empty when there is no bar); any other name is an application command.
struct CommandName {
  bool is_group = false;
  std::string group;
  std::string command;
};
CommandName split_command_name(std::string_view name);

enum class GrantMatch { none, allowed, denied };

// Looks `command` up for the window, web view and page: denied commands first, then allowed ones.
GrantMatch find_grant(const GrantSet& grants, std::string_view command,
                      std::string_view window_label, std::string_view webview_label,
                      const Url& origin);

// What the host answers: the value for the success or for the error callback.
struct CommandAnswer {
  bool ok = false;
  CommandValue value;
};

// A request that carried the wrong key: the host does not answer it at all.
struct WrongKey {};

using CommandOutcome = std::variant<WrongKey, CommandAnswer>;

// Everything a decision reads besides the request.
struct AccessContext {
  const BridgeKey& key;
  const Url& base_page_address;
  std::span<const std::string_view> custom_schemes;
  const GrantSet& grants;
  // Held only while the grant set is read. Only the main thread reads it today; the lock keeps
  // the lookup safe for any reader, and costs nothing uncontended.
  std::mutex& grants_lock;
  // Data queued for the page by channel number, taken by the channel-data fetch.
  std::map<std::uint32_t, std::string>& channel_data;
  std::string_view window_label;
  std::string_view webview_label;
};

CommandOutcome decide_command(const CommandRequest& request, const AccessContext& context);

// An answer for the error callback whose value is `message` as a JSON string.
CommandAnswer refusal(std::string message);

}  // namespace mt
