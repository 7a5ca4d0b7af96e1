/*
 * Passes the constants of build_settings.h on by position, so their order must match the fields of
 * BuildInputs.
 */
#include "build_settings.h"
#include "settings/build_inputs.h"

namespace mt {

BuildInputs compiled_build_inputs() {
  return {build_settings::kWebAppAddress, build_settings::kAppIdentifier, build_settings::kMaker,
          build_settings::kTrustedCertificatePem, build_settings::kMockCaptureDevices};
}

}  // namespace mt
