/*
 * Keeps one hemisphere flag, false until first set, and one process-wide counter whose first id is
 * 1.
 */
#include "info/OVMiniWhatsUpModels.h"

namespace {
bool g_SouthernView = false;
}  // namespace

bool isSouthernView() { return g_SouthernView; }
void setSouthernView(bool on) { g_SouthernView = on; }

namespace OVMiniWhatsUpModels {

uint64_t nextID() {
  static uint64_t id = 0;
  return ++id;
}

}  // namespace OVMiniWhatsUpModels
