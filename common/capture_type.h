#pragma once

namespace mt {

// Media-capture types, numbered as the engines number them: the camera before the microphone.
// Any other value is a type this program does not know, such as screen capture.
enum class CaptureType : int {
  camera = 0,
  microphone = 1,
  camera_and_microphone = 2,
  other = -1,
};

}  // namespace mt
