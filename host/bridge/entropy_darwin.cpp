#include <stdlib.h>

#include "host/bridge/entropy.h"

namespace mt {

// arc4random_buf draws from the kernel's entropy source and cannot fail.
Result<void> fill_with_entropy(std::span<std::uint8_t> bytes) {
  arc4random_buf(bytes.data(), bytes.size());
  return {};
}

}  // namespace mt
