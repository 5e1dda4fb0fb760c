/*
 * Holds two replaceable callbacks through which the core reaches the screen shell; a setter
 * overwrites its slot, and each call tests the slot first, because invoking an empty std::function
 * throws.
 */
#include "core/OVDisplayManagerLink.h"

namespace {
struct Links {
  std::function<std::shared_ptr<OVBaseViewController>()> anchorMaker;
  std::function<void(bool)> finalizer;
};
// Built on first use, so a setter run during static initialisation already finds it.
Links& links() {
  static Links l;
  return l;
}
}  // namespace

void OVDisplayManagerLink::setAnchorControllerMaker(std::function<std::shared_ptr<OVBaseViewController>()> maker) {
  links().anchorMaker = std::move(maker);
}

std::shared_ptr<OVBaseViewController> OVDisplayManagerLink::makeAnchorController() {
  return links().anchorMaker ? links().anchorMaker() : nullptr;
}

void OVDisplayManagerLink::setFinalizer(std::function<void(bool)> finalizer) {
  links().finalizer = std::move(finalizer);
}

void OVDisplayManagerLink::finalizeDisplay(bool flag) {
  if (links().finalizer) links().finalizer(flag);
}
