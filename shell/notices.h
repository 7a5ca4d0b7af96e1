#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/url.h"

namespace mt::shell {

enum class PageLoadEvent { started, finished };

struct PageLoadNotice {
  Url url;
  PageLoadEvent event;
};

// What a permission request asks for, as one byte.
enum class PermissionKind : std::uint8_t {
  microphone = 0,
  camera = 1,
  other = 15,
};

// The permission hook's answer, as one byte.
enum class PermissionAnswer : std::uint8_t {
  allow = 0,
  deny = 1,
  defer = 2,  // the default: no opinion, pass the question on, in the end to the engine's prompt
};

// The origin a request names: scheme, host and port (absent when the scheme's default).
struct Origin {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;
  friend bool operator==(const Origin&, const Origin&) = default;
};

}  // namespace mt::shell
