#pragma once

#include <cstddef>

namespace mt::test {

// Counts what `operator new` hands out while it lives, and the most that was live at once.
// Blocks allocated before it started are not counted when they are freed. One at a time.
class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // The most bytes live at once since the meter started.
  std::size_t peak_bytes() const;
};

}  // namespace mt::test
