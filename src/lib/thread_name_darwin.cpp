#include <pthread.h>

#include <string>

#include "src/lib/named_thread.h"

namespace mt {

void name_current_thread(std::string_view name) {
  const std::string terminated(name);
  pthread_setname_np(terminated.c_str());
}

}  // namespace mt
