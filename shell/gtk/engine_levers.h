#pragma once

#include <webkit/webkit.h>

#include <optional>
#include <string>

namespace mt::shell::gtk {

// A memory limit for one of the engine's processes and the fractions of it at which the engine
// releases caches (conservative, then strict). Never a kill threshold: it would end the page.
struct MemoryPressure {
  unsigned limit_mb = 0;
  double conservative = 0;
  double strict = 0;
  double poll_seconds = 0;
};

// The engine's settings that must be chosen before its processes start.
struct EngineLevers {
  // Whether the engine's Skia paints the page's tiles on the CPU rather than through GL; unset,
  // as the machine allows (host/linux/renderer_choice.h).
  std::optional<bool> cpu_painting;
  std::optional<WebKitCacheModel> cache_model;
  std::optional<MemoryPressure> web_process;
  std::optional<MemoryPressure> network_process;
};

// What the program sets.
EngineLevers shipped_levers();

#ifdef MT_BENCH_TRIALS
// The bench build alone reads a trial from its environment, so that one executable can be
// measured under several settings: "painting=gpu" (or "cpu"), "cache-model=document-viewer",
// "web-memory=LIMIT_MB:CONSERVATIVE:STRICT:POLL_S", "network-memory=…", comma-separated.
// Returns nothing for a malformed trial.
std::optional<EngineLevers> parse_trial(const std::string& text);
#endif

// Applies the levers before any web view or network session exists, and returns the web
// context that every web view must use.
WebKitWebContext* apply_levers(const EngineLevers& levers);

}  // namespace mt::shell::gtk
