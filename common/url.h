#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace mt {

// An absolute URL in parsed, syntax-normalised form (RFC 3986): scheme and host in lower case,
// dot segments removed, an empty path under an authority written as "/".
class Url {
 public:
  static Result<Url> parse_absolute(std::string_view text);

  // The absolute URL that `reference`, possibly relative, names against this one.
  Result<Url> resolve(std::string_view reference) const;

  const std::string& text() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  // Empty when the URL has no authority; an IPv6 literal without its brackets.
  const std::string& host() const { return host_; }
  std::optional<std::uint16_t> port() const { return port_; }
  const std::string& path() const { return path_; }

  friend bool operator==(const Url&, const Url&) = default;

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
};

}  // namespace mt
