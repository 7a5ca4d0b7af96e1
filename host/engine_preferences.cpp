#include "host/engine_preferences.h"

namespace mt {

EnginePreferences engine_preferences(const WindowDefinition& definition) {
  EnginePreferences preferences;
  preferences.scripts = !definition.scripting_disabled;
  preferences.developer_tools = definition.developer_tools.value_or(false);
  preferences.user_agent = definition.user_agent;
  return preferences;
}

}  // namespace mt
