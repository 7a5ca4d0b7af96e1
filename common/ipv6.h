#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mt {

using Ipv6Address = std::array<std::uint8_t, 16>;

// What reading an IPv6 address off the front of some text gave: the address and the offset of
// the "]" that closes it, or no address and the offset of the first character that no address in
// brackets could continue with.
struct Ipv6Reading {
  std::optional<Ipv6Address> address;
  std::size_t at = 0;
};

// Reads an IPv6address of RFC 3986 §3.2.2, which must be followed by "]". No zone identifier.
Ipv6Reading read_ipv6(std::string_view text);

// All eight groups written out with four lower-case digits each.
std::string ipv6_full_text(const Ipv6Address& address);

// The one text form of RFC 5952: lower-case groups without leading zeros, the longest run of two
// or more zero groups, the first of equals, written "::".
std::string ipv6_short_text(const Ipv6Address& address);

}  // namespace mt
