#include "shell/media_capture.h"

#include <algorithm>
#include <array>

namespace mt::shell {
namespace {

constexpr std::array kCamera{PermissionKind::camera};
constexpr std::array kMicrophone{PermissionKind::microphone};
constexpr std::array kBoth{PermissionKind::microphone, PermissionKind::camera};
constexpr std::array kOther{PermissionKind::other};

PermissionDecision decision_for(PermissionAnswer answer) {
  switch (answer) {
    case PermissionAnswer::allow:
      return PermissionDecision::grant;
    case PermissionAnswer::deny:
      return PermissionDecision::deny;
    case PermissionAnswer::defer:
      break;
  }
  return PermissionDecision::prompt;
}

}  // namespace

CaptureType capture_type(bool audio, bool video, bool display) {
  if (display) {
    return CaptureType::other;
  }
  if (audio && video) {
    return CaptureType::camera_and_microphone;
  }
  if (video) {
    return CaptureType::camera;
  }
  return audio ? CaptureType::microphone : CaptureType::other;
}

CaptureType capture_type_of_number(long number) {
  switch (number) {
    case static_cast<long>(CaptureType::camera):
      return CaptureType::camera;
    case static_cast<long>(CaptureType::microphone):
      return CaptureType::microphone;
    case static_cast<long>(CaptureType::camera_and_microphone):
      return CaptureType::camera_and_microphone;
    default:
      return CaptureType::other;
  }
}

std::span<const PermissionKind> kinds_for_capture(CaptureType type) {
  switch (type) {
    case CaptureType::camera:
      return kCamera;
    case CaptureType::microphone:
      return kMicrophone;
    case CaptureType::camera_and_microphone:
      return kBoth;
    case CaptureType::other:
      break;
  }
  return kOther;
}

PermissionDecision decide(std::span<const PermissionAnswer> answers) {
  if (answers.size() == 1) {
    return decision_for(answers.front());
  }
  const auto any = [&](PermissionAnswer wanted) {
    return std::find(answers.begin(), answers.end(), wanted) != answers.end();
  };
  if (any(PermissionAnswer::deny)) {
    return PermissionDecision::deny;
  }
  const bool all_allow =
      !answers.empty() && std::all_of(answers.begin(), answers.end(), [](PermissionAnswer answer) {
        return answer == PermissionAnswer::allow;
      });
  return all_allow ? PermissionDecision::grant : PermissionDecision::prompt;
}

}  // namespace mt::shell
