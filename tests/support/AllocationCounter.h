#pragma once
// Counts the heap allocations (operator new, any form) the calling thread
// makes while a counter is alive. Every test binary links the counting
// operator new; it costs one thread-local test per allocation otherwise.
//
//   ovtest::AllocationCounter allocations;
//   center.post("statusChanged");
//   EXPECT_EQ(allocations.count(), 0);

namespace ovtest {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations on this thread since the counter was made.
  long count() const;

 private:
  long m_Start;
};

}  // namespace ovtest
