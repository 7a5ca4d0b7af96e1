#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace mt {

// The bytes of standard base64 `text` (RFC 4648, with its padding), blanks and line breaks
// between the digits ignored.
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace mt
