#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/url.h"

namespace mt {

// The scheme, host and port of a page: what decides whether two pages belong to the same site.
struct Origin {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;

  static Origin of(const Url& url) { return {url.scheme(), url.host(), url.port()}; }

  // The port, or the scheme's default port when none is given.
  std::optional<std::uint16_t> effective_port() const;

  // "scheme://host[:port]", the port left out when it is the scheme's default; "an unknown site"
  // for an origin without a host.
  std::string text() const;
};

// Scheme, host and port equal, a missing port counting as the scheme's default. An origin with
// no host (an opaque one) is the same as no other.
bool same_origin(const Origin& a, const Origin& b);

// The origin an engine reports in parts: port 0 means the scheme's default. Parts that make no
// address give an origin with no host, which is the same as no other.
Origin origin_of_parts(std::string_view scheme, std::string_view host, long port);

}  // namespace mt
