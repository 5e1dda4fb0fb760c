#include "skyview/OVTelescopeArrayStatus.h"

#include <mutex>

namespace {

class NoStatus final : public OVTelescopeArrayStatus {
 public:
  int getATAState() const override { return kNoData; }
  bool getBeamClusterRA(double&, double&) const override { return false; }
};

std::mutex g_lock;
std::shared_ptr<OVTelescopeArrayStatus>& provider() {
  static std::shared_ptr<OVTelescopeArrayStatus> p = std::make_shared<NoStatus>();
  return p;
}

}  // namespace

OVTelescopeArrayStatus& OVTelescopeArrayStatus::get() {
  std::lock_guard<std::mutex> lock(g_lock);
  return *provider();
}

void OVTelescopeArrayStatus::registerProvider(std::shared_ptr<OVTelescopeArrayStatus> p) {
  std::lock_guard<std::mutex> lock(g_lock);
  provider() = p ? std::move(p) : std::make_shared<NoStatus>();
}
