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
  //
  // `origin` may not be the sender's: WebKitGTK does not say which frame sent a message, so
  // there every message, a frame's too, carries the top document's address. That gives a frame
  // nothing the top document could not have: the address is read only once the key matches,
  // and frames never get the script that holds the key. Until then a message gets the same
  // answer whoever sent it (nothing for a wrong key, the reason in the top document's console
  // for a message the host cannot read); only the standard-error line names the address.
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
