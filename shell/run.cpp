#include <cstdlib>

#include "host/bridge/bridge_key.h"
#include "shell/core.h"
#include "shell/shell.h"

namespace mt::shell {

Result<void> run(Builder builder, AppSettings settings) {
  auto bridge_key = BridgeKey::generate();
  if (!bridge_key) {
    return bridge_key.error();
  }
  auto backend = make_platform_backend(settings);
  if (!backend) {
    return backend.error();
  }
  int status = 0;
  {
    Core core(builder, std::move(settings), *backend.value(), bridge_key.value());
    auto ran = backend.value()->run(core);
    if (!ran) {
      return ran.error();
    }
    status = ran.value();
    core.exiting();
  }
  backend.value().reset();
  std::exit(status);
}

}  // namespace mt::shell
