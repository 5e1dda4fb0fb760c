#pragma once
// Counts every heap allocation of the process by replacing the global
// operator new. Include it in one file of a benchmark binary only.

#include <atomic>
#include <cstdlib>
#include <new>

namespace ovbench {
inline std::atomic<long> g_Allocations{0};
// The allocations so far.
inline long allocations() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace ovbench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ovbench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
