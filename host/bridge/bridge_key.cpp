#include "host/bridge/bridge_key.h"

#include <algorithm>

#include "host/bridge/entropy.h"
#include "host/bridge/z85.h"

namespace mt {

Result<BridgeKey> BridgeKey::generate() {
  std::array<std::uint8_t, kBytes> bytes{};
  if (auto filled = fill_with_entropy(bytes); !filled) {
    return filled.error();
  }
  BridgeKey key = from_bytes(bytes);
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  return key;
}

BridgeKey BridgeKey::from_bytes(std::span<const std::uint8_t, kBytes> bytes) {
  BridgeKey key;
  const std::string text = z85_encode(bytes).value();
  std::copy(text.begin(), text.end(), key.text_.begin());
  return key;
}

bool BridgeKey::matches(std::string_view candidate) const {
  if (candidate.size() != kLength) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t at = 0; at < kLength; ++at) {
    difference |= static_cast<unsigned char>(text_[at] ^ candidate[at]);
  }
  return difference == 0;
}

}  // namespace mt
