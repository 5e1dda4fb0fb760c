/*
 * Holds the one registered manager; registering null puts back the do-nothing base class, so get()
 * has an object to return.
 */
#include "core/OVViewpointActions.h"

namespace {
std::shared_ptr<OVViewpointActions>& provider() {
  static std::shared_ptr<OVViewpointActions> p = std::make_shared<OVViewpointActions>();
  return p;
}
}  // namespace

OVViewpointActions& OVViewpointActions::get() { return *provider(); }

void OVViewpointActions::registerProvider(std::shared_ptr<OVViewpointActions> p) {
  provider() = p ? std::move(p) : std::make_shared<OVViewpointActions>();
}
