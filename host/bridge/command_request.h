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

// A page's request to run a native command, whichever way it arrived.
struct CommandRequest {
  // As the page sent it; a group command reads "plugin:<group>|<command>".
  std::string command;
  CommandValue arguments;
  std::uint32_t success_callback = 0;
  std::uint32_t error_callback = 0;
  std::string key;
  // The address of the page that sent the request.
  Url origin;
  // Every header of a scheme request; the extra headers of a message.
  HttpHeaders headers;
};

}  // namespace mt
