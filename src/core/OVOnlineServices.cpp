/*
 * Keeps one provider that is never null, starting with a base object whose calls do nothing.
 */
#include "core/OVOnlineServices.h"

namespace {
std::shared_ptr<OVOnlineServices>& provider() {
  static std::shared_ptr<OVOnlineServices> p = std::make_shared<OVOnlineServices>();
  return p;
}
}  // namespace

// Registering another provider may destroy the object behind this reference; current() shares
// ownership and keeps it alive.
OVOnlineServices& OVOnlineServices::get() { return *provider(); }

void OVOnlineServices::registerProvider(std::shared_ptr<OVOnlineServices> p) {
  // Null brings back the do-nothing object, since get() dereferences without a test.
  provider() = p ? std::move(p) : std::make_shared<OVOnlineServices>();
}

std::shared_ptr<OVOnlineServices> OVOnlineServices::current() { return provider(); }
