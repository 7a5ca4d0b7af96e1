#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/bridge/entropy.h"

namespace mt {

Result<void> fill_with_entropy(std::span<std::uint8_t> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Error{std::string("reading the system's entropy source failed: ") +
                   std::strerror(errno)};
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace mt
