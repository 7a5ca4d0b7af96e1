#include "shell/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace mt::shell {

InstanceLock InstanceLock::acquire(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Close-on-exec: the engine's helper processes must not inherit the lock, or one that outlives
  // the host would keep the next launch out.
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return InstanceLock(-1, LockOutcome::unavailable);
  }
  int status = 0;
  do {
    status = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (status != 0 && errno == EINTR);
  if (status == 0) {
    return InstanceLock(descriptor, LockOutcome::acquired);
  }
  const LockOutcome outcome =
      errno == EWOULDBLOCK ? LockOutcome::held_elsewhere : LockOutcome::unavailable;
  ::close(descriptor);
  return InstanceLock(-1, outcome);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), outcome_(other.outcome_) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
    outcome_ = other.outcome_;
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

std::filesystem::path instance_lock_file(const std::filesystem::path& web_data_folder) {
  return web_data_folder / "instance.lock";
}

bool launch_allowed(LockOutcome outcome) {
  return outcome != LockOutcome::held_elsewhere;
}

std::string already_running_line(std::string_view app_name) {
  return std::string(app_name) + " is already running";
}

}  // namespace mt::shell
