#include "platform/foundation/QuitSignals.h"

#include <signal.h>

#include <csignal>

namespace ov {

namespace {

volatile std::sig_atomic_t g_QuitSignal = 0;
int g_Catches = 0;  // the calls of catchQuitSignals not yet released (main thread)
struct sigaction g_PreviousQuitActions[2];
constexpr int kQuitSignals[2] = {SIGTERM, SIGINT};

void noteQuitSignal(int) { g_QuitSignal = 1; }

}  // namespace

void catchQuitSignals() {
  const bool outermost = g_Catches++ == 0;
  if (outermost) g_QuitSignal = 0;
  struct sigaction action {};
  action.sa_handler = &noteQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(kQuitSignals[i], &action, outermost ? &g_PreviousQuitActions[i] : nullptr);
}

void releaseQuitSignals() {
  if (g_Catches == 0 || --g_Catches > 0) return;
  for (int i = 0; i < 2; ++i) sigaction(kQuitSignals[i], &g_PreviousQuitActions[i], nullptr);
}

bool quitSignalled() { return g_QuitSignal != 0; }

}  // namespace ov
