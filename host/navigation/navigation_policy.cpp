#include "host/navigation/navigation_policy.h"

namespace mt {

NavigationDecision decide_navigation(bool marked_as_download) {
  return marked_as_download ? NavigationDecision::cancel : NavigationDecision::allow;
}

FileChooserOptions file_chooser_options(bool field_allows_multiple, bool field_asks_for_folders) {
  return {field_allows_multiple, field_asks_for_folders};
}

}  // namespace mt
