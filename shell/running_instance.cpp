#include "shell/running_instance.h"

#include <tuple>

namespace mt::shell {
namespace {

// Smaller is likelier to hold the lock.
auto rank(const RunningInstance& instance) {
  return std::make_tuple(!instance.finished_launching, !instance.launched_at.has_value(),
                         instance.launched_at.value_or(0.0));
}

}  // namespace

std::optional<std::size_t> instance_to_activate(const std::vector<RunningInstance>& running,
                                                std::int64_t this_process) {
  std::optional<std::size_t> chosen;
  for (std::size_t index = 0; index < running.size(); ++index) {
    const RunningInstance& instance = running[index];
    if (instance.process_id == this_process || instance.terminated) {
      continue;
    }
    // Strictly better only: among equals the first listed stays.
    if (!chosen || rank(instance) < rank(running[*chosen])) {
      chosen = index;
    }
  }
  return chosen;
}

}  // namespace mt::shell
