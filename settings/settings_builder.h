#pragma once

#include <stdexcept>

#include "settings/app_settings.h"
#include "settings/build_inputs.h"

namespace mt {

// Thrown when a compiled-in value does not parse; the record cannot exist without it.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kProductName = "Marvek Tolin";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kDescription = "Marvek Tolin Institutional Desktop Application";
inline constexpr std::string_view kPackageName = "marvek-tolin-desktop";

// Builds the complete record from the build's values; throws SettingsError.
AppSettings build_app_settings(const BuildInputs& inputs);

}  // namespace mt
