/*
 * Carries engine choices to WebKitGTK ahead of its processes. A set of levers comes from
 * shipped_levers or, in a bench build, from parse_trial, and apply_levers turns it into
 * process-wide network settings and a web context. The painting choice is only carried here: the
 * backend reads it to set environment variables before the toolkit starts.
 */
#include "shell/gtk/engine_levers.h"

#include <cstdlib>
#include <string_view>

#include "common/text.h"

namespace mt::shell::gtk {
namespace {

WebKitMemoryPressureSettings* to_engine(const MemoryPressure& pressure) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, pressure.limit_mb);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, pressure.conservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, pressure.strict);
  webkit_memory_pressure_settings_set_poll_interval(settings, pressure.poll_seconds);
  return settings;
}

#ifdef MT_BENCH_TRIALS
std::optional<MemoryPressure> parse_pressure(const std::string& text) {
  const auto parts = split(text, ':');
  if (parts.size() != 4) {
    return std::nullopt;
  }
  // The C conversions read up to a terminating NUL, which a part of `text` does not have.
  const auto number = [&parts](std::size_t at) {
    return std::strtod(std::string(parts[at]).c_str(), nullptr);
  };
  MemoryPressure pressure;
  pressure.limit_mb =
      static_cast<unsigned>(std::strtoul(std::string(parts[0]).c_str(), nullptr, 10));
  // Text that is no number reads as 0 and fails the checks below. They are written as negated
  // comparisons so that a NaN, which strtod accepts, is refused too.
  pressure.conservative = number(1);
  pressure.strict = number(2);
  pressure.poll_seconds = number(3);
  // The engine's own checks: a limit, 0 < conservative < strict < 1, a positive poll interval.
  if (pressure.limit_mb == 0 || !(pressure.conservative > 0) ||
      !(pressure.strict > pressure.conservative) || !(pressure.strict < 1) ||
      !(pressure.poll_seconds > 0)) {
    return std::nullopt;
  }
  return pressure;
}
#endif

}  // namespace

EngineLevers shipped_levers() {
  // CPU painting stays on and the three optionals stay empty, so apply_levers leaves the engine's
  // cache model and memory limits alone.
  return {};
}

#ifdef MT_BENCH_TRIALS
std::optional<EngineLevers> parse_trial(const std::string& text) {
  EngineLevers levers;
  for (const std::string_view item : split(text, ',')) {
    const auto equals = item.find('=');
    const std::string name(item.substr(0, equals));
    // Without an equals sign the whole item is the name and the value is empty, which no branch
    // accepts.
    const std::string value(equals == std::string_view::npos ? "" : item.substr(equals + 1));
    if (name == "painting" && (value == "gpu" || value == "cpu")) {
      // When a name is repeated, the last item wins.
      levers.cpu_painting = value == "cpu";
    } else if (name == "cache-model" && value == "document-viewer") {
      levers.cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
    } else if (name == "cache-model" && value == "document-browser") {
      levers.cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
    } else if (name == "web-memory" && parse_pressure(value)) {
      levers.web_process = parse_pressure(value);
    } else if (name == "network-memory" && parse_pressure(value)) {
      levers.network_process = parse_pressure(value);
    } else if (!item.empty()) {
      // One unknown name or value refuses the whole trial, so a mistyped one is not measured as if
      // it applied. An empty item is skipped.
      return std::nullopt;
    }
  }
  return levers;
}
#endif

WebKitWebContext* apply_levers(const EngineLevers& levers) {
  if (levers.network_process) {
    WebKitMemoryPressureSettings* settings = to_engine(*levers.network_process);
    // Belongs to no session: it reaches the network processes started afterwards, hence before any
    // session exists.
    webkit_network_session_set_memory_pressure_settings(settings);
    webkit_memory_pressure_settings_free(settings);
  }
  WebKitWebContext* context = nullptr;
  if (levers.web_process) {
    // The web processes' settings can only be given when a context is made; the default context
    // takes none.
    WebKitMemoryPressureSettings* settings = to_engine(*levers.web_process);
    context = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings, nullptr));
    webkit_memory_pressure_settings_free(settings);
  } else {
    // The default context is borrowed, so a reference is added: on both paths the caller owns one
    // and must release it, as the backend's destructor does.
    context = WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
  }
  if (levers.cache_model) {
    webkit_web_context_set_cache_model(context, *levers.cache_model);
  }
  return context;
}

}  // namespace mt::shell::gtk
