#pragma once

#include <cstdint>

#include "common/url.h"

namespace mt::shell {

enum class PageLoadEvent { started, finished };

struct PageLoadNotice {
  Url url;
  PageLoadEvent event = PageLoadEvent::started;
};

// What a permission request asks for, as one byte. Values 2 to 14 are further kinds that no
// request on these platforms raises; they travel as their numbers.
enum class PermissionKind : std::uint8_t {
  microphone = 0,
  camera = 1,
  other = 15,  // a media-capture type that is neither camera, microphone nor both
};

// The permission hook's answer, as one byte.
enum class PermissionAnswer : std::uint8_t {
  allow = 0,
  deny = 1,
  defer = 2,  // the default: no opinion, pass the question on, in the end to the engine's prompt
};

}  // namespace mt::shell
