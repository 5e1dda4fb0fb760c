/*
 * Replaces the global operator new and delete of the program it is linked into, so that heap
 * allocations can be counted per thread. The new operators go through two helpers that add to a
 * thread-local total while a counter is alive on that thread. A counter remembers the total at its
 * construction and reports the difference, so the total is never reset.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long t_Allocations = 0;
// A depth rather than a flag, so the end of an inner counter doesn't stop an outer one.
thread_local int t_Counting = 0;

void* allocate(std::size_t size) {
  if (t_Counting) ++t_Allocations;
  // malloc(0) may return null, which would look like a failure here, so one byte is asked for
  // instead.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (t_Counting) ++t_Allocations;
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a multiple of the alignment: 40 bytes aligned to 32 become 64.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace ovtest {

AllocationCounter::AllocationCounter() : m_Start(t_Allocations) { ++t_Counting; }
AllocationCounter::~AllocationCounter() { --t_Counting; }
long AllocationCounter::count() const { return t_Allocations - m_Start; }

}  // namespace ovtest

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow form must report failure as null, so the bad_alloc ends here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// free accepts blocks from aligned_alloc as well as malloc, so the alignment isn't needed.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
