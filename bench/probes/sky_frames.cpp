// Frames of the whole program: the shell in this process, off-screen at
// 1024 x 768 with the default settings of a program started before (no
// first-run question, no What's Up chart at launch) and every sky layer this build
// registers, turned 60 frames to warm up and then 600 frames, each finished
// with glFinish so the figure holds the GPU's (or the software renderer's)
// work too. Input, timers and the camera run as in a window; the clock is
// the shell's virtual one (1/60 s a frame).
//
//   sky_frames [FRAMES] [WARM-UP] [overview|loupe]   (default 600 and 60;
//       "overview" shows the mini What's Up window; "loupe" measures the
//       frames once more with the developer's loupe on the sky and prints
//       the time it adds a frame and its allocations a frame)
//
// With ORVANE_TRACE_ALLOCATIONS set, every main-thread allocation of the
// measured frames prints its call stack (raw addresses: addr2line -f -C -e).
//
// Prints the renderer and cores, frames a second, the median and 99th
// percentile frame time, heap allocations a frame (operator new: on any
// thread, and on the main thread), the same for the sky view's frame alone
// (its drawRect, without the loop's timers and the interface) and the peak
// resident memory.

#include <GLES3/gl3.h>
#include <execinfo.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

// ------------------------------------------------------------ allocations
// Every operator new of the process, and those of the calling thread.

namespace {
std::atomic<long> g_Allocations{0};
thread_local long t_Allocations = 0;
// Set on the main thread while the measured frames run, when tracing.
thread_local bool t_Tracing = false;

void traceAllocation() {
  t_Tracing = false;  // backtrace may allocate on its first call
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "allocation:");
  for (int i = 1; i < n; ++i) std::fprintf(stderr, " %p", frames[i]);
  std::fprintf(stderr, "\n");
  t_Tracing = true;
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_Allocations;
  if (t_Tracing) traceAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#include "app/OVShell.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "devtools/OVZoomView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVSkyviewES2.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const int warmUp = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;

  // User folders of the run's own: the default settings, the user's left alone.
  std::string home = (std::filesystem::temp_directory_path() / "orvane-sky-frames-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  // ...of a program that has started before: the first-run question answered
  // and flag 128 on, so the sky is measured, not the What's Up chart over it.
  {
    ov::UserDefaults& defaults = ov::UserDefaults::standard();
    defaults.set("firsttime", true);
    defaults.synchronize();
    initAppState();
    setAppType(3);
    OVPrefs::resetForTesting();
    OVPrefs::getObject().turnOn(OVPrefFlag::ObservatoryDisplayFirst);
    OVPrefs::getObject().savePrefs();
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    ov::UserDefaults::resetStandardForTesting();
  }

  OVShellOptions options;
  options.headless = true;
  options.frames = 0;  // as many as this program turns
  options.width = 1024;
  options.height = 768;
  int status = 0;
  {
    OVShell shell(options);
    if (!shell.start()) {
      std::fprintf(stderr, "sky_frames: no GL context\n");
      return 1;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("renderer %s, %u cores\n", renderer ? renderer : "?", std::thread::hardware_concurrency());

    if (argc > 3 && std::string(argv[3]) == "overview") {
      ov::NotificationCenter::defaultCenter().post("overviewOn");
    }
    for (int i = 0; i < warmUp; ++i) {
      shell.turn();
      glFinish();
    }
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    const long drawnBefore = shell.frameCount();
    const long allocationsBefore = g_Allocations.load(), mainBefore = t_Allocations;
    const bool trace = std::getenv("ORVANE_TRACE_ALLOCATIONS") != nullptr;
    if (trace) {
      void* warm[2];
      backtrace(warm, 2);
    }
    // The measured frames, each one's time in milliseconds.
    auto measure = [&](std::vector<double>& times) {
      for (int i = 0; i < frames; ++i) {
        t_Tracing = trace;
        const auto t0 = std::chrono::steady_clock::now();
        shell.turn();
        glFinish();
        t_Tracing = false;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
    };
    const auto start = std::chrono::steady_clock::now();
    measure(ms);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long allocations = g_Allocations.load() - allocationsBefore, mainAllocations = t_Allocations - mainBefore;
    const long drawn = shell.frameCount() - drawnBefore;
    if (drawn != frames) {
      std::fprintf(stderr, "sky_frames: %ld of %d turns drew a frame\n", drawn, frames);
      status = 1;
    }

    // The sky view's frame alone, into the same drawable.
    OVSkyviewES2& sky = OVSkyviewES2::getObject();
    const long skyBefore = t_Allocations;
    for (int i = 0; i < frames; ++i) {
      shell.surface().bindDrawable();
      sky.drawRect();
      glFinish();
    }
    const long skyAllocations = t_Allocations - skyBefore;

    // With the loupe laid on the sky as the developer menu lays it: the same
    // frames again, after a few to make its picture.
    const bool loupe = argc > 3 && std::string(argv[3]) == "loupe";
    if (loupe) {
      auto zoom = std::make_shared<OVZoomView>(ov::kit::Rect{10, 20, 150, 150});
      zoom->setBorderWidth(1);
      zoom->setBorderColor(ov::kit::Color::black());
      zoom->setCornerRadius(75);
      sky.addSubview(zoom);
      for (int i = 0; i < 10; ++i) {
        shell.turn();
        glFinish();
      }
      std::vector<double> with;
      with.reserve(static_cast<size_t>(frames));
      const long before = t_Allocations;
      const uint64_t readsBefore = zoom->readbackCount();
      measure(with);
      const long loupeAllocations = t_Allocations - before;
      const uint64_t reads = zoom->readbackCount() - readsBefore;
      zoom->removeFromSuperview();
      std::vector<double> plain = ms;
      std::sort(plain.begin(), plain.end());
      std::sort(with.begin(), with.end());
      const double plainMedian = plain[plain.size() / 2], withMedian = with[with.size() / 2];
      std::printf("loupe 150 x 150 at zoom 2: median %.2f ms (without %.2f ms): adds %.2f ms a frame; "
                  "%llu read-backs in %d frames; main-thread heap allocations a frame %.2f (without %.2f)\n",
                  withMedian, plainMedian, withMedian - plainMedian, static_cast<unsigned long long>(reads), frames,
                  static_cast<double>(loupeAllocations) / frames, static_cast<double>(mainAllocations) / frames);
      if (loupeAllocations > mainAllocations) status = 1;
    }

    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d frames: %.1f frames/s, median %.2f ms, 99th percentile %.2f ms\n", frames, frames / seconds,
                median, p99);
    std::printf("heap allocations a frame %.2f (main thread %.2f; the sky view's frame alone %.2f)\n",
                static_cast<double>(allocations) / frames, static_cast<double>(mainAllocations) / frames,
                static_cast<double>(skyAllocations) / frames);
    std::printf("peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    shell.finish();
  }
  std::filesystem::remove_all(home);
  return status;
}
