#include "settings/build_inputs.h"
#include "test_settings.h"

namespace mt {

// The unit tests' build: the web application at the test address.
BuildInputs compiled_build_inputs() {
  return test::test_inputs();
}

}  // namespace mt
