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

Origin origin_of_parts(std::string_view scheme, std::string_view host, long port) {
  // A host with a delimiter in it would read as some other address.
  const bool delimited = host.find_first_of("/\\?#@ \t\r\n") != std::string_view::npos;
  if (scheme.empty() || host.empty() || delimited || port < 0 || port > 65535) {
    return {};
  }
  // Parsed as an address, so that case, IPv6 forms and default ports come out as they do for a
  // page's own address.
  const bool ipv6 = host.find(':') != std::string_view::npos && host.front() != '[';
  std::string text =
      std::string(scheme) + "://" + (ipv6 ? "[" : "") + std::string(host) + (ipv6 ? "]" : "");
  if (port != 0) {
    text += ":" + std::to_string(port);
  }
  const auto url = Url::parse_absolute(text + "/");
  if (!url || url.value().host().empty()) {
    return {};
  }
  return Origin::of(url.value());
}

}  // namespace mt
