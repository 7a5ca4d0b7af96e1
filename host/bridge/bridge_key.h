#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/result.h"

namespace mt {

// The secret that tells the host's own bridge from anything else on a page: 16 random bytes in
// their 20-character Z85 form, made once per launch. It is only ever written into page scripts;
// nothing stores, prints or logs it.
class BridgeKey {
 public:
  static constexpr std::size_t kBytes = 16;
  static constexpr std::size_t kLength = 20;

  // A fresh key from the system's entropy source.
  static Result<BridgeKey> generate();
  static BridgeKey from_bytes(std::span<const std::uint8_t, kBytes> bytes);

  std::string_view text() const { return {text_.data(), text_.size()}; }

  // Compares in time that does not depend on where `candidate` first differs.
  bool matches(std::string_view candidate) const;

 private:
  BridgeKey() = default;
  std::array<char, kLength> text_{};
};

}  // namespace mt
