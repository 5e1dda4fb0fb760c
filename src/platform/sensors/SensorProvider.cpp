/*
 * Keeps one process-wide sensor provider behind a mutex and answers reverse geocoding from the
 * town list. The provider is made on the first request and stays until install replaces it;
 * callers share its ownership.
 */
#include "platform/sensors/SensorProvider.h"

#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/GeoClueProvider.h"
#include "platform/sensors/NoSensorProvider.h"
#include "platform/sensors/TownList.h"

namespace ov {

namespace {

std::mutex g_Lock;
std::shared_ptr<SensorProvider> g_Provider;

}  // namespace

std::shared_ptr<SensorProvider> SensorProvider::makeForThisMachine() {
  if (auto geoclue = GeoClueProvider::connect()) return geoclue;
  return std::make_shared<NoSensorProvider>();
}

std::shared_ptr<SensorProvider> SensorProvider::current() {
  std::lock_guard<std::mutex> guard(g_Lock);
  if (!g_Provider) g_Provider = makeForThisMachine();
  return g_Provider;
}

void SensorProvider::install(std::shared_ptr<SensorProvider> provider) {
  // Declared before the guard and so destroyed after the lock is released: the old provider's
  // destructor never runs under g_Lock, where a call to current() would deadlock.
  std::shared_ptr<SensorProvider> old;
  std::lock_guard<std::mutex> guard(g_Lock);
  old = std::move(g_Provider);
  g_Provider = std::move(provider);
}

void SensorProvider::reverseGeocode(double latitude, double longitude,
                                    std::function<void(const std::vector<Placemark>&)> completion) {
  dispatchMain([latitude, longitude, completion = std::move(completion)] {
    std::vector<Placemark> found;
    // With no town in range the completion still runs, with an empty list.
    if (auto town = TownList::builtIn().nearest(latitude, longitude)) found.push_back({town->name, town->country});
    if (completion) completion(found);
  });
}

}  // namespace ov
