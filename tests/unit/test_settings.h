#pragma once

#include "settings/settings_builder.h"

namespace mt::test {

inline constexpr std::string_view kTestAddress = "https://app.example.test/";

inline BuildInputs test_inputs() {
  return {kTestAddress, "test.example.desktop", "Example Maker", std::nullopt};
}

inline AppSettings test_settings() {
  return build_app_settings(test_inputs());
}

}  // namespace mt::test
