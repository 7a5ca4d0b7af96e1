#include <pthread.h>

#include <string>

#include "src/lib/named_thread.h"

namespace mt {

void name_current_thread(std::string_view name) {
  // Linux keeps at most 15 bytes of a thread's name.
  const std::string shortened(name.substr(0, 15));
  pthread_setname_np(pthread_self(), shortened.c_str());
}

}  // namespace mt
