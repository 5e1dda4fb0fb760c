// Frames of the whole program: the shell in this process, off-screen at
// 1024 x 768 with the default settings of a program started before (no
// first-run question, no What's Up chart at launch) and every sky layer this build
// registers, turned 60 frames to warm up and then 600 frames, each finished
// with glFinish so the figure holds the GPU's (or the software renderer's)
// work too. Input, timers and the camera run as in a window; the clock is
// the shell's virtual one (1/60 s a frame).
//
//   sky_frames [FRAMES] [WARM-UP] [overview|loupe|layers]   (default 600 and 60;
//       "overview" shows the mini What's Up window; "loupe" measures the
//       frames once more with the developer's loupe on the sky and prints
//       the time it adds a frame and its allocations a frame; "layers"
//       measures where the drawing time goes instead, see below)
//
// "layers" (try `sky_frames 30 10 layers`): at the start view and three
// others (Orion at 20 degrees with names; the Milky Way in Cygnus overhead
// at 90 degrees; the crescent Moon beside Venus low in the dusk at 20
// degrees) FRAMES frames are timed as above, then FRAMES more with every GL
// call that fills pixels (draws, clears, texture uploads) timed alone:
// glFinish before it, the call, glFinish after. Each call is charged to the
// part of the frame that made it (the sky layer the sky view called, the
// interface's compositor, ...) and to the function holding the call (read
// from the call stack with addr2line, so the probe needs its debug
// information). Timing every call alone adds the renderer's synchronisation
// to each; the tables show each call's time less that extra time (the timed
// frame's excess over the plain one) spread evenly over the frame's calls,
// an estimate that leaves a small call near 0: read the shares.
//
// With ORVANE_LAYER_PICTURES=DIR, "layers" also writes each view's picture
// (before its timed frames) to DIR/view-1.png ... view-4.png: two builds'
// pictures compare side by side (the shell's clock is virtual, so both draw
// the same moment).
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
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// ------------------------------------------------------------ fill timing
// The GL calls that fill pixels, defined here so that the program's calls
// (linked into this executable) come through them; each forwards to the
// library's. While g_TimeFill is set every call is timed alone and charged
// to its call stack.

namespace {
std::atomic<bool> g_TimeFill{false};

struct FillCost {
  long calls = 0;
  double ms = 0;
};
// Call stacks (return addresses, innermost first, with the call's kind first) and their cost.
std::map<std::vector<void*>, FillCost> g_FillCosts;

template <typename Fn>
Fn library(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

template <typename Call>
void timedFill(void* kind, Call call) {
  if (!g_TimeFill.load(std::memory_order_relaxed)) {
    call();
    return;
  }
  static auto finish = library<void (*)()>("glFinish");
  finish();
  const auto t0 = std::chrono::steady_clock::now();
  call();
  finish();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  g_TimeFill = false;  // the stack is read without timing (backtrace may allocate)
  void* frames[32];
  const int n = backtrace(frames, 32);
  std::vector<void*> key(frames + 1, frames + n);  // without this function
  key.insert(key.begin(), kind);
  FillCost& cost = g_FillCosts[key];
  ++cost.calls;
  cost.ms += ms;
  g_TimeFill = true;
}

char kDraw[] = "draw", kClear[] = "clear", kUpload[] = "upload";
}  // namespace

extern "C" {
GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto real = library<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
  timedFill(kDraw, [&] { real(mode, first, count); });
}
GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto real = library<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
  timedFill(kDraw, [&] { real(mode, count, type, indices); });
}
GL_APICALL void GL_APIENTRY glClear(GLbitfield mask) {
  static auto real = library<void (*)(GLbitfield)>("glClear");
  timedFill(kClear, [&] { real(mask); });
}
GL_APICALL void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels) {
  static auto real =
      library<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>("glTexImage2D");
  timedFill(kUpload, [&] { real(target, level, internalformat, width, height, border, format, type, pixels); });
}
GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                            GLsizei height, GLenum format, GLenum type, const void* pixels) {
  static auto real =
      library<void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>("glTexSubImage2D");
  timedFill(kUpload, [&] { real(target, level, xoffset, yoffset, width, height, format, type, pixels); });
}
}

namespace {

// A function's name without its parameters ("CGLStarEngine::draw").
std::string shortName(std::string name) {
  for (const char* noise : {" [clone .part.0]", " [clone .cold]", "ov::kit::"}) {
    for (size_t at; (at = name.find(noise)) != std::string::npos;) name.erase(at, std::strlen(noise));
  }
  if (name.size() > 6 && name.compare(name.size() - 6, 6, " const") == 0) name.resize(name.size() - 6);
  if (!name.empty() && name.back() == ')') {
    int depth = 0;
    for (size_t i = name.size(); i-- > 0;) {
      if (name[i] == ')') ++depth;
      if (name[i] == '(' && --depth == 0) {
        name.resize(i);
        break;
      }
    }
  }
  return name;
}

// The functions at each return address, innermost (inlined) first, from
// addr2line on this executable; other objects' through dladdr.
std::map<void*, std::vector<std::string>> functionsAt(const std::vector<void*>& addresses) {
  std::map<void*, std::vector<std::string>> names;
  std::map<uintptr_t, void*> ours;  // offset in this executable -> address
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&functionsAt), &self);
  for (void* address : addresses) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fbase == self.dli_fbase) {
      ours[reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1] = address;
    } else {
      std::string name = info.dli_sname ? info.dli_sname : "?";
      if (int status = 0; char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
        name = plain;
        std::free(plain);
      }
      names[address] = {shortName(name)};
    }
  }
  const std::string list = (std::filesystem::temp_directory_path() / "sky_frames_addresses.txt").string();
  {
    std::ofstream out(list);
    for (const auto& [offset, address] : ours) out << std::hex << "0x" << offset << "\n";
  }
  const std::string command = "addr2line -a -f -C -i -e /proc/" + std::to_string(getpid()) + "/exe < " + list;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[4096];
    void* current = nullptr;
    bool functionLine = false;
    while (std::fgets(line, sizeof line, pipe)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.rfind("0x", 0) == 0) {
        auto found = ours.find(std::stoull(text, nullptr, 16));
        current = found == ours.end() ? nullptr : found->second;
        functionLine = true;
      } else if (current) {
        if (functionLine) names[current].push_back(shortName(text));
        functionLine = !functionLine;
      }
    }
    pclose(pipe);
  }
  std::filesystem::remove(list);
  return names;
}

struct ViewCosts {
  double frameMs = 0, timedFrameMs = 0;
  std::map<std::string, FillCost> parts, sites;
  FillCost total;
};

// The costs gathered since the last call, charged to parts and sites.
ViewCosts chargeFillCosts(int frames) {
  std::vector<void*> addresses;
  for (const auto& [stack, cost] : g_FillCosts) addresses.insert(addresses.end(), stack.begin() + 1, stack.end());
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  const auto names = functionsAt(addresses);
  ViewCosts costs;
  for (const auto& [stack, cost] : g_FillCosts) {
    // The whole stack as functions, innermost first, inlined ones included,
    // without this probe's GL functions and their timing.
    std::vector<std::string> functions;
    for (size_t i = 1; i < stack.size(); ++i) {
      auto found = names.find(stack[i]);
      if (found != names.end()) functions.insert(functions.end(), found->second.begin(), found->second.end());
    }
    while (!functions.empty() &&
           (functions.front().rfind("gl", 0) == 0 || functions.front().find("timedFill") != std::string::npos ||
            functions.front().find("{lambda") != std::string::npos)) {
      functions.erase(functions.begin());
    }
    std::string part = "other";
    for (size_t i = 0; i < functions.size(); ++i) {
      if (functions[i].rfind("OVSkyviewES2::", 0) == 0) {
        // The innermost sky view function's callee (the layer), or the sky view's own call.
        part = i > 0 ? functions[i - 1] : "the sky view (" + functions[i] + ")";
        break;
      }
      if (functions[i].rfind("Compositor::", 0) == 0 || functions[i].rfind("Screen::", 0) == 0) {
        part = "the interface (" + functions[i] + ")";
        break;
      }
    }
    // The function holding the call, and the one that called it.
    std::string site = functions.empty() ? "?" : functions.front();
    if (functions.size() > 1 && functions[1] != part) site = functions[1] + " > " + site;
    site = part + " > " + site + " [" + static_cast<const char*>(stack.front()) + "]";
    for (FillCost* c : {&costs.parts[part], &costs.sites[site], &costs.total}) {
      c->calls += cost.calls;
      c->ms += cost.ms;
    }
  }
  for (auto* table : {&costs.parts, &costs.sites}) {
    for (auto& [name, cost] : *table) {
      cost.ms /= frames;
      cost.calls /= frames;
    }
  }
  costs.total.ms /= frames;
  costs.total.calls /= frames;
  g_FillCosts.clear();
  return costs;
}

// Rows by time, each less `sync` a call (the timing's own cost), at least 0.
void printTable(const char* heading, const std::map<std::string, FillCost>& table, double sync, size_t rows) {
  std::vector<std::pair<std::string, double>> sorted;
  double total = 0;
  for (const auto& [name, cost] : table) {
    const double ms = std::max(0.0, cost.ms - sync * static_cast<double>(cost.calls));
    sorted.emplace_back(name, ms);
    total += ms;
  }
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::printf("  %-96s %8s %6s %6s\n", heading, "ms", "share", "calls");
  for (size_t i = 0; i < sorted.size() && i < rows; ++i) {
    std::string name = sorted[i].first;
    if (name.size() > 96) name = name.substr(0, 93) + "...";
    std::printf("  %-96s %8.2f %5.1f%% %6ld\n", name.c_str(), sorted[i].second,
                total > 0 ? 100.0 * sorted[i].second / total : 0.0, table.at(sorted[i].first).calls);
  }
}

}  // namespace

#include "app/OVShell.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "devtools/OVZoomView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GLSurface.h"
#include "platform/media/Image.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

// Where the drawing time of a frame goes, at four views (see the top).
void measureLayers(OVShell& shell, int frames) {
  struct View {
    const char* name;
    const char* url;  // empty: the start view
    double fovDeg;    // 0: as the aim leaves it
  };
  const View views[] = {
      {"the start view", "", 0},
      {"Orion at 20 degrees with names",
       "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1&ra=5.6&dec=3&class=3", 0},
      {"the Milky Way in Cygnus overhead at 90 degrees",
       "orvane://commandURL?year=2025&month=8&day=1&hour=22&min=0&GMT=1&ra=20.4&dec=40&class=3", 90},
      {"the crescent Moon beside Venus in the dusk at 20 degrees",
       "orvane://commandURL?year=2025&month=1&day=3&hour=18&min=0&GMT=1&ra=22.2441&dec=-14.163&class=4", 0},
  };
  const char* pictures = std::getenv("ORVANE_LAYER_PICTURES");
  int number = 0;
  for (const View& view : views) {
    ++number;
    if (*view.url) {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL,
                                                   OVUtilsMisc::URLArgsToDictionary(view.url));
      for (int i = 0; i < 100; ++i) shell.turn();  // the slew runs out
    }
    if (view.fovDeg > 0) OVViewpointManager::getObject().setFOV(0, 1, view.fovDeg * 0.017453292519943295);
    for (int i = 0; i < 10; ++i) shell.turn();
    glFinish();
    const double fov = OVViewpointManager::getObject().getFOV(0, 1);  // degrees
    if (pictures) {
      const std::string file = std::string(pictures) + "/view-" + std::to_string(number) + ".png";
      if (!shell.surface().readPixels().savePNG(file))
        std::fprintf(stderr, "sky_frames: cannot write %s\n", file.c_str());
    }
    auto timeFrames = [&] {
      std::vector<double> ms;
      for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        shell.turn();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::sort(ms.begin(), ms.end());
      return ms[ms.size() / 2];
    };
    const double plain = timeFrames();
    g_FillCosts.clear();
    g_TimeFill = true;
    const double timed = timeFrames();
    g_TimeFill = false;
    ViewCosts costs = chargeFillCosts(frames);
    // What timing each call alone adds (waking the renderer's threads and
    // waiting for them twice a call), spread evenly over the calls.
    const double sync =
        costs.total.calls > 0 ? std::max(0.0, (timed - plain) / static_cast<double>(costs.total.calls)) : 0;
    std::printf(
        "\n%s (field %.0f degrees): frame %.2f ms (median of %d); with every fill call timed %.2f ms, "
        "of which the calls %.2f ms, %ld calls a frame\n",
        view.name, fov, plain, frames, timed, costs.total.ms, costs.total.calls);
    std::printf(
        "  (ms: a frame's time in the calls, less %.3f ms a call: what timing every call added to the "
        "frame, spread over its calls; share: of the calls so counted)\n",
        sync);
    printTable("part of the frame", costs.parts, sync, 20);
    printTable("part > caller > function holding the call [kind]", costs.sites, sync, 30);
    std::fflush(stdout);
  }
}

}  // namespace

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
    if (argc > 3 && std::string(argv[3]) == "layers") {
      measureLayers(shell, frames);
      shell.finish();
      std::filesystem::remove_all(home);
      return 0;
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
      std::printf(
          "loupe 150 x 150 at zoom 2: median %.2f ms (without %.2f ms): adds %.2f ms a frame; "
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
    std::printf("%d frames: %.1f frames/s, median %.2f ms, 99th percentile %.2f ms\n", frames, frames / seconds, median,
                p99);
    std::printf("heap allocations a frame %.2f (main thread %.2f; the sky view's frame alone %.2f)\n",
                static_cast<double>(allocations) / frames, static_cast<double>(mainAllocations) / frames,
                static_cast<double>(skyAllocations) / frames);
    std::printf("peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    shell.finish();
  }
  std::filesystem::remove_all(home);
  return status;
}
