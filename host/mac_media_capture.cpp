#include "host/mac_media_capture.h"

namespace mt {

long mac_capture_type_number(std::uint64_t devices) {
  constexpr long kCamera = 0;
  constexpr long kMicrophone = 1;
  constexpr long kBoth = 2;
  constexpr long kOther = -1;
  switch (devices) {
    case kMacCaptureCamera:
      return kCamera;
    case kMacCaptureMicrophone:
      return kMicrophone;
    case kMacCaptureCamera | kMacCaptureMicrophone:
      return kBoth;
    default:
      return kOther;
  }
}

Origin mac_capture_origin(std::string_view main_frame_url) {
  const auto url = Url::parse_absolute(main_frame_url);
  return url ? Origin::of(url.value()) : Origin{};
}

}  // namespace mt
