#include "core/OVRestart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
bool& pending() {
  static bool p = false;
  return p;
}
}  // namespace

namespace OVRestart {

void request() { pending() = true; }
bool requested() { return pending(); }  // offered
void resetForTesting() { pending() = false; }

bool restartIfRequested(char* const argv[], const Exec& exec) {
  if (!pending() || !argv || !argv[0]) return false;
  pending() = false;
  // The binary itself, wherever it was started from (a relative argv[0]
  // names it only from the folder it was started in).
  const char* self = "/proc/self/exe";
  if (access(self, X_OK) != 0) self = argv[0];
  std::fflush(stdout);
  std::fflush(stderr);
  const int result = exec ? exec(self, argv) : execv(self, argv);
  if (result == -1) std::fprintf(stderr, "orvane: cannot start again (%s): %s\n", self, std::strerror(errno));
  return true;
}

}  // namespace OVRestart
