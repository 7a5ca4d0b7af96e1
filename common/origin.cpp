#include "common/origin.h"

#include <array>
#include <string_view>
#include <utility>

namespace mt {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 4> kDefaultPorts{{
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& [name, port] : kDefaultPorts) {
    if (name == scheme) {
      return port;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> Origin::effective_port() const {
  return port ? port : default_port(scheme);
}

std::string Origin::text() const {
  if (host.empty()) {
    return "an unknown site";
  }
  const bool ipv6 = host.find(':') != std::string::npos;
  std::string text = scheme + "://" + (ipv6 ? "[" + host + "]" : host);
  if (port && port != default_port(scheme)) {
    text += ":" + std::to_string(*port);
  }
  return text;
}

bool same_origin(const Origin& a, const Origin& b) {
  return !a.host.empty() && a.scheme == b.scheme && a.host == b.host &&
         a.effective_port() == b.effective_port();
}

}  // namespace mt
