#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/url.h"
#include "host/bridge/bridge_key.h"
#include "host/bridge/command_access.h"
#include "host/bridge/http_message.h"
#include "settings/access_control.h"

namespace mt {

// The labels of the window and web view that a request came from.
struct RequestSource {
  std::string_view window_label;
  std::string_view webview_label;
};

// The host's end of the command bridge: the key, the page script, and the answer to every
// request from either transport. Used on the main thread.
class CommandBridge {
 public:
  // `grants` must outlive the bridge. Wrong-key requests are reported on `diagnostics`.
  CommandBridge(BridgeKey key, Url base_page_address, const GrantSet& grants,
                std::ostream& diagnostics);

  // The script for every top-level document, with the key written in.
  const std::string& page_script() const { return page_script_; }

  // The answer to a request on the command scheme, or nothing when it must stay unanswered.
  // Without a source, the web view it came from is gone.
  std::optional<HttpResponse> scheme_request(HttpRequest request,
                                             const std::optional<RequestSource>& source);

  // A script that answers a message on the native message channel sent by the page at `origin`,
  // or nothing when it must stay unanswered.
  std::optional<std::string> script_message(std::string_view message, const Url& origin,
                                            const RequestSource& source);

 private:
  CommandOutcome decide(const CommandRequest& request, const RequestSource& source);

  BridgeKey key_;
  Url base_page_address_;
  const GrantSet& grants_;
  std::mutex grants_lock_;
  std::map<std::uint32_t, std::string> channel_data_;
  std::ostream& diagnostics_;
  std::string page_script_;
};

}  // namespace mt
