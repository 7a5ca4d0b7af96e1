#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/result.h"

namespace mt {

struct ThreadSpec {
  std::string_view name;
  std::size_t stack_size;
};

// Waits for a started thread to end; true when its work returned, false when it failed.
using ThreadJoiner = std::function<bool()>;

using ThreadFactory =
    std::function<Result<ThreadJoiner>(const ThreadSpec& spec, std::function<void()> work)>;

// Starts `work` on a new thread with the given name and an explicitly sized stack. If the work
// throws, the thread writes a failure report naming itself and ends abnormally.
Result<ThreadJoiner> start_named_thread(const ThreadSpec& spec, std::function<void()> work);

// Names the calling thread, as far as the platform's length limit allows.
void name_current_thread(std::string_view name);

}  // namespace mt
