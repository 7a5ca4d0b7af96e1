#pragma once

#include <span>
#include <string>

#include "common/capture_type.h"
#include "common/origin.h"
// The question put to the person, capture_question, is with the other dialog texts.
#include "shell/notices.h"

namespace mt::shell {

using mt::CaptureType;

enum class PermissionDecision { grant, deny, prompt };

// What the request's devices amount to. A request for the screen (or a window of it) is never
// taken for the camera or microphone whose flags it may also carry.
CaptureType capture_type(bool audio, bool video, bool display);
// The type an engine reports by number; an unknown number is a type this program does not know.
CaptureType capture_type_of_number(long number);

// The kinds asked of the permission hook for a capture type, in the order they are asked.
std::span<const PermissionKind> kinds_for_capture(CaptureType type);

// Combines the answers for the kinds of one request: a single kind maps straight to a decision;
// for both, grant only when both allow, deny when either denies, prompt otherwise.
PermissionDecision decide(std::span<const PermissionAnswer> answers);

}  // namespace mt::shell
