#pragma once

#include <optional>
#include <string_view>

namespace mt {

// The values the build supplies. The record refers to the maker's name in place, so these views
// must refer to constant data.
struct BuildInputs {
  std::string_view web_app_address;
  std::string_view app_identifier;
  std::string_view maker;
  std::optional<std::string_view> trusted_certificate_pem;
  bool mock_capture_devices = false;
};

// The values compiled into this executable.
BuildInputs compiled_build_inputs();

}  // namespace mt
