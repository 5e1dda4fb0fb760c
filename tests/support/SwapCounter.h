#pragma once
// The real program's buffer swaps, logged as the window benchmark logs them
// (bench/window/swapcount.c, built beside the test binaries as
// libswapcount.so): the LD_PRELOAD that gives the program the swap library,
// for the environment of an ovtest::ProgramProcess.
//
//   ovtest::ProgramProcess program(OV_ORVANE_BINARY, home, x.display(), {"--size", "1024x768"},
//                                  {{"LD_PRELOAD", ovtest::swapCounterPreload()}, {"SWAPCOUNT_FILE", log}});
//
// A sanitized program stops at once unless the sanitizer's runtime comes
// first of the libraries it starts with, and a preload comes before them all.
// The test binary is built with the program's flags, so the sanitizer runtimes
// it has loaded are the program's: they lead the list, in the order the test
// binary loaded them, and the program loads nothing it would not load as built.
// A build without them (or with the runtime linked into the executable) gets
// the swap library alone.

#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ovtest {

// The swap library beside the test binary (built with it).
inline std::string swapCounterLibrary() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libswapcount.so").string();
}

// The full paths of the sanitizer runtimes loaded in this process, in load order.
inline std::vector<std::string> sanitizerRuntimes() {
  std::vector<std::string> runtimes;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        const std::string name = std::filesystem::path(info->dlpi_name).filename().string();
        for (const char* runtime : {"libasan.so", "libhwasan.so", "libtsan.so", "liblsan.so", "libubsan.so",
                                    "libclang_rt.asan", "libclang_rt.hwasan", "libclang_rt.tsan", "libclang_rt.ubsan"})
          if (name.rfind(runtime, 0) == 0) static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &runtimes);
  return runtimes;
}

// The LD_PRELOAD value for the real program: the sanitizer runtimes of the
// build, then the swap library.
inline std::string swapCounterPreload() {
  std::string preload;
  for (const std::string& runtime : sanitizerRuntimes()) preload += runtime + ":";
  return preload + swapCounterLibrary();
}

}  // namespace ovtest
