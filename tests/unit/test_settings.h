#pragma once

#include <array>
#include <cstdint>

#include "host/bridge/bridge_key.h"
#include "settings/settings_builder.h"

namespace mt::test {

inline constexpr std::string_view kTestAddress = "https://app.example.test/";

inline BuildInputs test_inputs() {
  return {kTestAddress, "test.example.desktop", "Example Maker", std::nullopt};
}

// A fixed key, so that tests can send requests that carry it.
inline BridgeKey test_key() {
  constexpr std::array<std::uint8_t, BridgeKey::kBytes> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59,
                                                                 0xF7, 0x5B, 0x01, 0x02, 0x03, 0x04,
                                                                 0xFF, 0xFE, 0xFD, 0xFC};
  return BridgeKey::from_bytes(bytes);
}

inline AppSettings test_settings() {
  return build_app_settings(test_inputs());
}

}  // namespace mt::test
