/*
 * Holds the viewpoint manager behind a mutex, with neutral answers until one registers or when
 * null is registered.
 */
#include "core/OVViewpointQueries.h"

#include <mutex>

namespace {

class NoViewpoint final : public OVViewpointQueries {
 public:
  bool hasCurrentViewpoint() const override { return false; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  // The three outputs stay unwritten, so callers must check the result first.
  bool currentLookAngle(double&, double&, double&) const override { return false; }
};

std::mutex g_lock;
std::shared_ptr<OVViewpointQueries>& provider() {
  static std::shared_ptr<OVViewpointQueries> p = std::make_shared<NoViewpoint>();
  return p;
}

}  // namespace

const OVViewpointQueries& OVViewpointQueries::get() {
  // The lock covers only the lookup; the returned reference owns nothing and must not be kept
  // across a registerProvider().
  std::lock_guard<std::mutex> lock(g_lock);
  return *provider();
}

void OVViewpointQueries::registerProvider(std::shared_ptr<OVViewpointQueries> p) {
  std::lock_guard<std::mutex> lock(g_lock);
  provider() = p ? std::move(p) : std::make_shared<NoViewpoint>();
}
