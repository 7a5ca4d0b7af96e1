#include "src/lib/named_thread.h"

#include <pthread.h>

#include <exception>
#include <memory>
#include <string>
#include <system_error>

#include "common/fatal.h"

namespace mt {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> work;
};

// A thread's result is this address when its work returned, null when it failed.
int work_returned = 0;

void* thread_main(void* argument) {
  const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  name_current_thread(start->name);
  try {
    start->work();
    return &work_returned;
  } catch (const std::exception& failure) {
    report_thread_failure(start->name, failure.what());
  } catch (...) {
    report_thread_failure(start->name, "unknown failure");
  }
  return nullptr;
}

std::string os_error_text(int code) {
  return std::generic_category().message(code) + " (error " + std::to_string(code) + ")";
}

}  // namespace

Result<ThreadJoiner> start_named_thread(const ThreadSpec& spec, std::function<void()> work) {
  pthread_attr_t attributes;
  if (const int code = pthread_attr_init(&attributes); code != 0) {
    return Error{os_error_text(code)};
  }
  const std::unique_ptr<pthread_attr_t, int (*)(pthread_attr_t*)> attributes_guard(
      &attributes, &pthread_attr_destroy);
  if (const int code = pthread_attr_setstacksize(&attributes, spec.stack_size); code != 0) {
    return Error{os_error_text(code)};
  }

  auto start = std::make_unique<ThreadStart>(ThreadStart{std::string(spec.name), std::move(work)});
  pthread_t thread{};
  if (const int code = pthread_create(&thread, &attributes, &thread_main, start.get()); code != 0) {
    return Error{os_error_text(code)};
  }
  static_cast<void>(start.release());  // the thread owns it now

  return ThreadJoiner([thread] {
    void* result = nullptr;
    return pthread_join(thread, &result) == 0 && result == &work_returned;
  });
}

}  // namespace mt
