#include "skyview/OVSkyLayer.h"

#include <array>

namespace {

constexpr int kSlots = static_cast<int>(OVSkyLayerSlot::Count);

struct Registry {
  std::array<OVSkyLayers::Factory, kSlots> factories;
  OVSkyLayers::StereoFactory stereo;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void OVSkyLayers::registerFactory(OVSkyLayerSlot slot, Factory factory) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= kSlots) return;
  registry().factories[i] = std::move(factory);
}

void OVSkyLayers::registerStereoRenderer(StereoFactory factory) { registry().stereo = std::move(factory); }

bool OVSkyLayers::madeAtStart(OVSkyLayerSlot slot) {
  switch (slot) {
    case OVSkyLayerSlot::StarEngine:
    case OVSkyLayerSlot::Markers:
    case OVSkyLayerSlot::SolarSystem:
    case OVSkyLayerSlot::ShadowMap: return true;
    default: return false;
  }
}

std::shared_ptr<OVSkyLayer> OVSkyLayers::make(OVSkyLayerSlot slot, OVSkyviewES2& view) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= kSlots || !registry().factories[i]) return nullptr;
  return registry().factories[i](view);
}

std::shared_ptr<OVStereoRenderer> OVSkyLayers::makeStereoRenderer(OVSkyviewES2& view) {
  return registry().stereo ? registry().stereo(view) : nullptr;
}

const char* OVSkyLayers::slotName(OVSkyLayerSlot slot) {  // offered
  static constexpr const char* names[] = {"star engine",     "deep sky",       "markers", "solar system",
                                          "shadow map",      "comets",         "trace marker",
                                          "telescope array", "pick highlight", "ground",  "airglow",
                                          "night vision"};
  static_assert(std::size(names) == kSlots, "a name for every slot, in slot order");
  const int i = static_cast<int>(slot);
  return i >= 0 && i < kSlots ? names[i] : "?";
}

void OVSkyLayers::resetForTesting() { registry() = Registry{}; }
