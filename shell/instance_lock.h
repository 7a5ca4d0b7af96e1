#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"

namespace mt::shell {

// What became of the attempt to be the only process on the application's web data.
enum class LockOutcome {
  acquired,        // this process holds the lock for its lifetime
  held_elsewhere,  // another live process holds it
  unavailable,     // the lock file cannot be made (an unwritable folder, say)
};

// An exclusive lock on a file, held while the object lives. The kernel lets go of it when the
// process ends, however it ends, so a crash or a kill leaves no stale lock behind.
class InstanceLock {
 public:
  // Takes the lock on `file`, creating the file and its folder as needed; never waits.
  static InstanceLock acquire(const std::filesystem::path& file);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  LockOutcome outcome() const { return outcome_; }

 private:
  InstanceLock(int descriptor, LockOutcome outcome) : descriptor_(descriptor), outcome_(outcome) {}

  int descriptor_ = -1;
  LockOutcome outcome_;
};

// The lock file inside the application's web data folder.
std::filesystem::path instance_lock_file(const std::filesystem::path& web_data_folder);

// Whether this process goes on to launch. Only a lock held by another live process stops it; a
// lock that cannot be made at all is no reason to refuse to start.
bool launch_allowed(LockOutcome outcome);

// The one line written to standard error by a launch that another process already serves.
std::string already_running_line(std::string_view app_name);

}  // namespace mt::shell
