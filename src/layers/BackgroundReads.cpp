#include "layers/BackgroundReads.h"

#include <malloc.h>

#include <atomic>

namespace {
std::atomic<BackgroundReads::Wait> g_Wait{BackgroundReads::Wait::Never};
}  // namespace

void BackgroundReads::setWait(Wait wait) { g_Wait = wait; }

bool BackgroundReads::passWaits(int pass) {
  const Wait wait = g_Wait;
  return wait == Wait::EveryPass || (wait == Wait::AfterTheFirstPass && pass > 0);
}

void BackgroundReads::readingEnded() { malloc_trim(0); }
