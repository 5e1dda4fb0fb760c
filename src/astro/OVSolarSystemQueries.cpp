/*
 * Holds one process-wide scene query object behind a mutex, starting with NoScene so that get has
 * an object to return before registerProvider is called.
 */
#include "astro/OVSolarSystemQueries.h"

#include <mutex>

namespace {

class NoScene final : public OVSolarSystemQueries {
 public:
  bool hasScene() const override { return false; }
  bool getWorldPosition(const std::string&, float[3]) const override { return false; }
};

std::mutex g_lock;
std::shared_ptr<OVSolarSystemQueries>& provider() {
  static std::shared_ptr<OVSolarSystemQueries> p = std::make_shared<NoScene>();
  return p;
}

}  // namespace

Vec3D OVSolarSystemQueries::getWorldLocationD(const std::string& name) const {
  const OVSceneBody body = getObjectByName(name);
  // A body that is not found gives the zero vector.
  return body ? getPositionD(body) : Vec3D{};
}

OVSolarSystemQueries& OVSolarSystemQueries::get() {
  std::lock_guard<std::mutex> lock(g_lock);
  return *provider();
}

void OVSolarSystemQueries::registerProvider(std::shared_ptr<OVSolarSystemQueries> p) {
  std::lock_guard<std::mutex> lock(g_lock);
  // Null puts NoScene back, so get never dereferences null.
  provider() = p ? std::move(p) : std::make_shared<NoScene>();
}
