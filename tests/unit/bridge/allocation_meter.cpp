/*
 * Replaces the program's global operator new and delete so that a running meter can tell how many
 * bytes are live and how high that number rose. The operators funnel into allocate and release,
 * which share three atomics with the meter. The meter's constructor zeroes the two counters and
 * then switches counting on; its destructor switches it off.
 */
#include "tests/unit/bridge/allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The test program's own operator new and delete: each block carries its size and whether a
// meter counted it, in a header that keeps the default alignment.
namespace {

struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
  std::size_t size;
  bool counted;
};

std::atomic<bool> metering{false};
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* allocate(std::size_t size) {
  // Memory comes from malloc because operator new itself ends up here and would recurse.
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) {
    return nullptr;
  }
  header->size = size;
  header->counted = metering.load();
  if (header->counted) {
    // The atomic add yields this thread's own new total. A failed exchange reloads seen, so the
    // loop ends once another thread has stored a peak at least as high.
    const std::size_t now = live += size;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  }
  return header + 1;
}

void release(void* block) {
  if (block == nullptr) {
    return;
  }
  Header* header = static_cast<Header*>(block) - 1;
  // Subtracting a block that was never added would wrap the unsigned total.
  if (header->counted) {
    live -= header->size;
  }
  std::free(header);
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = allocate(size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  release(block);
}

namespace mt::test {

AllocationMeter::AllocationMeter() {
  live = 0;
  peak = 0;
  metering = true;
}

AllocationMeter::~AllocationMeter() {
  metering = false;
}

std::size_t AllocationMeter::peak_bytes() const {
  return peak.load();
}

}  // namespace mt::test
