#include "host/macos/mac_media_capture.h"

namespace mt {

CaptureType mac_capture_type(std::uint64_t devices) {
  switch (devices) {
    case kMacCaptureCamera:
      return CaptureType::camera;
    case kMacCaptureMicrophone:
      return CaptureType::microphone;
    case kMacCaptureCamera | kMacCaptureMicrophone:
      return CaptureType::camera_and_microphone;
    default:
      return CaptureType::other;
  }
}

Origin mac_capture_origin(std::string_view main_frame_url) {
  const auto url = Url::parse_absolute(main_frame_url);
  return url ? Origin::of(url.value()) : Origin{};
}

}  // namespace mt
