#pragma once
// Counts every heap allocation of the process by replacing the global
// operator new. Include it in one file of a benchmark binary only.
//
// ovbench::AllocationSites records where the allocations of a span come
// from (a few return addresses each), to find the ones to take out:
//
//   ovbench::AllocationSites::start();  ...  ovbench::AllocationSites::stop(stderr, 20);

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ovbench {
inline std::atomic<long> g_Allocations{0};
// The allocations so far.
inline long allocations() { return g_Allocations.load(std::memory_order_relaxed); }

class AllocationSites {
 public:
  static constexpr int kDepth = 8;
  static void start() {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder before recording starts
    std::memset(table(), 0, sizeof(Site) * kSlots);
    on().store(true);
  }
  // Stops and prints the `most` sites with the most allocations (symbols as
  // the dynamic linker sees them; addr2line -f -C -e the binary gives lines).
  static void stop(FILE* out, int most) {
    on().store(false);
    Site* t = table();
    std::sort(t, t + kSlots, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (int i = 0; i < most && t[i].count > 0; ++i) {
      std::fprintf(out, "%ld allocations from:\n", t[i].count);
      std::fflush(out);
      backtrace_symbols_fd(t[i].frames + 2, t[i].depth - 2, fileno(out));
    }
  }
  static void record() {
    thread_local bool inside = false;
    if (!on().load(std::memory_order_relaxed) || inside) return;
    inside = true;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    static std::atomic_flag busy = ATOMIC_FLAG_INIT;  // one thread at a time in the table
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    size_t hash = 0;
    for (int i = 0; i < depth; ++i) hash = hash * 31 + reinterpret_cast<size_t>(frames[i]);
    Site* t = table();
    for (size_t probe = 0; probe < kSlots; ++probe) {
      Site& s = t[(hash + probe) % kSlots];
      if (s.count == 0) {
        std::memcpy(s.frames, frames, sizeof(frames));
        s.depth = depth;
      } else if (s.depth != depth || std::memcmp(s.frames, frames, sizeof(void*) * depth) != 0) {
        continue;
      }
      ++s.count;
      break;
    }
    busy.clear(std::memory_order_release);
    inside = false;
  }

 private:
  struct Site {
    void* frames[kDepth];
    int depth;
    long count;
  };
  static constexpr size_t kSlots = 4096;
  static Site* table() {
    static Site sites[kSlots];
    return sites;
  }
  static std::atomic<bool>& on() {
    static std::atomic<bool> flag{false};
    return flag;
  }
};
}  // namespace ovbench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ovbench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
  ovbench::AllocationSites::record();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
