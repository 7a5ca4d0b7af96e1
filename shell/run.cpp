#include <cstdlib>

#include "shell/core.h"
#include "shell/shell.h"

namespace mt::shell {

Result<void> run(Builder builder, AppSettings settings) {
  auto backend = make_platform_backend(settings);
  if (!backend) {
    return backend.error();
  }
  int status = 0;
  {
    Core core(builder, std::move(settings), *backend.value());
    status = backend.value()->run(core);
    core.exiting();
  }
  backend.value().reset();
  std::exit(status);
}

}  // namespace mt::shell
