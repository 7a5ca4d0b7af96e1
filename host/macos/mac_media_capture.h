#pragma once

#include <cstdint>
#include <string_view>

#include "common/capture_type.h"
#include "common/origin.h"

namespace mt {

// The devices that WebKit names, as bits, when it asks a macOS 11 application about media
// capture: that WebKit has no public call for the question, only this older one.
inline constexpr std::uint64_t kMacCaptureMicrophone = 1U << 0U;
inline constexpr std::uint64_t kMacCaptureCamera = 1U << 1U;
inline constexpr std::uint64_t kMacCaptureDisplay = 1U << 2U;

// The capture type of the same request as macOS 12 and later name it, so that both questions take
// one road; `other` for anything else, such as the screen, or a device this program does not
// know, asked for alone or with the camera or the microphone.
CaptureType mac_capture_type(std::uint64_t devices);

// The origin that the request is decided for: the top-level document's, as WebKit names it to
// the newer question. An address that is not one gives an origin that matches no other.
Origin mac_capture_origin(std::string_view main_frame_url);

}  // namespace mt
