// orvane: the planetarium.

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/OVShell.h"
#include "core/OVRestart.h"
#include "platform/foundation/QuitSignals.h"

// Blocks of 256 KiB and more (decoded pictures and their bands, file
// contents, GL's texture stores) are mapped for themselves and handed back
// when freed. A fixed threshold also stops the C library from raising it
// after such a block is freed, which kept every later large block in the
// heap once freed (some 25 MB of the resident memory).
constexpr int kMapAtLeastBytes = 256 * 1024;
// Fixing that threshold also fixes the heap's trim threshold at its 128 KiB
// default, and the frames' freed blocks at the heap's top were handed back and
// asked for again every frame (two system calls and page faults each time,
// some 40% of the main thread's time in a window). Up to 8 MiB free at the
// top stays.
constexpr int kKeepFreeAtTopBytes = 8 * 1024 * 1024;

int main(int argc, char** argv) {
  // The system's request to end the program (SIGTERM, SIGINT) is noted from
  // the first moment: one that comes while the program starts ends it at the
  // first turn of its loop, with the quit's saves, as it does later.
  ov::catchQuitSignals();
  // A file size limit (ulimit -f, as a shell, a cron job, a service unit or a
  // container may set) makes a write past it fail with EFBIG, which the
  // stores and settings writers handle as a full disk, instead of ending the
  // program with SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
  mallopt(M_MMAP_THRESHOLD, kMapAtLeastBytes);
  mallopt(M_TRIM_THRESHOLD, kKeepFreeAtTopBytes);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = OVShellOptions::parse(args, error);
  if (!options) {
    std::fprintf(stderr, "orvane: %s\n%s", error.c_str(), OVShellOptions::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(OVShellOptions::usage(), stdout);
    return 0;
  }
  int status = 0;
  {
    OVShell shell(*options);
    status = shell.run();
  }
  // A restart asked for (night vision's prompt) comes after every exit step.
  if (status == 0 && OVRestart::restartIfRequested(argv)) return 1;  // the start failed
  return status;
}
