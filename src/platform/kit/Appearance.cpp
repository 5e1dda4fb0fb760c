/*
 * Keeps the one appearance in use and a count of its changes, starting at 1.
 */
#include "platform/kit/Appearance.h"

#include "platform/kit/View.h"

namespace ov::kit {

namespace {
Appearance& stored() {
  static Appearance appearance;
  return appearance;
}
uint64_t g_Generation = 1;
}  // namespace

const Appearance& Appearance::current() { return stored(); }

void Appearance::setCurrent(const Appearance& appearance) {
  assertMainThread();
  stored() = appearance;
  ++g_Generation;
  // Comes last, so whoever reacts finds the new look and count in place.
  View::noteChange(nullptr);
}

uint64_t Appearance::generation() { return g_Generation; }

}  // namespace ov::kit
