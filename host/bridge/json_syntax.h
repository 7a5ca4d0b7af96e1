#pragma once

#include <string_view>

#include "common/result.h"

namespace mt {

// Whether `text` is one JSON text, checked without building a value. The error is the message
// that parsing it into a value gives; finding that message may cost up to a few times the
// length of `text`, since the message can quote most of it.
Result<void> check_json_syntax(std::string_view text);

}  // namespace mt
