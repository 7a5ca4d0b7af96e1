#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "common/url.h"
#include "host/bridge/http_message.h"

namespace mt {

// Raw bytes, as arguments or as an answer.
struct Bytes {
  std::string data;
  friend bool operator==(const Bytes&, const Bytes&) = default;
};

using CommandValue = std::variant<nlohmann::json, Bytes>;

// A page's request to run a native command, whichever way it arrived. No decision reads a
// command's arguments, so the decoders check their form and keep nothing of them: no request
// makes the host build a value it does not need.
struct CommandRequest {
  // As the page sent it; a group command reads "plugin:<group>|<command>".
  std::string command;
  std::uint32_t success_callback = 0;
  std::uint32_t error_callback = 0;
  std::string key;
  // The address of the page that sent the request.
  Url origin;
  // Every header of a scheme request; of a message's extra headers, those the host reads.
  HttpHeaders headers;
};

}  // namespace mt
