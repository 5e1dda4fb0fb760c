#include "skyview/OVSkyLayer.h"

#include <map>

namespace {

struct Registry {
  std::map<OVSkyLayerSlot, OVSkyLayers::Entry> entries;
  OVSkyLayers::StereoFactory stereo;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void OVSkyLayers::registerLayer(OVSkyLayerSlot order, Entry entry) {
  if (entry.make)
    registry().entries[order] = std::move(entry);
  else
    registry().entries.erase(order);
}

void OVSkyLayers::registerFactory(OVSkyLayerSlot order, Factory factory) {
  registry().entries[order].make = std::move(factory);
}

void OVSkyLayers::registerStereoRenderer(StereoFactory factory) { registry().stereo = std::move(factory); }

std::vector<std::pair<OVSkyLayerSlot, OVSkyLayers::Entry>> OVSkyLayers::entries() {
  return {registry().entries.begin(), registry().entries.end()};
}

std::shared_ptr<OVStereoRenderer> OVSkyLayers::makeStereoRenderer(OVSkyviewES2& view) {
  return registry().stereo ? registry().stereo(view) : nullptr;
}

const char* OVSkyLayers::slotName(OVSkyLayerSlot order) {  // offered
  const auto it = registry().entries.find(order);
  return it != registry().entries.end() && it->second.name ? it->second.name : "?";
}

void OVSkyLayers::resetForTesting() { registry() = Registry{}; }
