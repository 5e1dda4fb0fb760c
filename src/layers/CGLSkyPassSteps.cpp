/*
 * Registers the marker, ground, airglow and night-vision layers with the sky view while its
 * namespace-scope constants are initialised, and gives the star engine its Milky Way pass. The
 * marker slot may be made before the engine, so it retries the join on each update until an engine
 * exists. The other three slots hold no state and look up their singleton at each draw.
 */
#include "layers/CGLSkyPassSteps.h"

#include <memory>

#include "core/OVPrefs.h"
#include "layers/CGLAirGlow.h"
#include "layers/CGLGround.h"
#include "layers/CGLLensFlare.h"
#include "layers/CGLMarkerManager.h"
#include "layers/CGLMilkyWay.h"
#include "layers/CGLStarEngine.h"
#include "layers/OVNightVision.h"
#include "layers/StarEngine.h"
#include "skyview/OVSkyLayer.h"

namespace {

class MarkersSlot : public OVSkyLayer {
 public:
  MarkersSlot() : m_Markers(CGLMarkerManager::getObject(true)) { joinStarEngine(); }
  // A star engine made after this slot gets its Milky Way before it draws.
  void update(const Visual&, const OVSkyPass&) override {
    if (!m_Joined) joinStarEngine();
  }
  void draw(const Visual& visual, const OVSkyPass&) override { m_Markers->draw(&visual); }

 private:
  void joinStarEngine() {
    // Asking with false leaves the engine's creation to its own slot; while it returns null,
    // m_Joined stays false and update tries again.
    if (CGLStarEngine* stars = CGLStarEngine::getObject(false)) {
      CGLSkyPassSteps::attachToStarEngine(stars->engine());
      m_Joined = true;
    }
  }

  CGLMarkerManager* m_Markers;
  bool m_Joined = false;
};

template <class Overlay>
class OverlaySlot : public OVSkyLayer {
 public:
  void draw(const Visual& visual, const OVSkyPass&) override { Overlay::getObject().draw(&visual); }
};

template <class Overlay>
OVSkyLayers::Entry overlay(const char* name, OVSkyLayers::Rule drawsIn) {
  return {name, [](OVSkyviewES2&) { return std::make_shared<OverlaySlot<Overlay>>(); }, drawsIn};
}

bool flagOn(OVPrefFlag flag) { return OVPrefs::getObject().isOn(flag); }

// The ground, with flag 81, in a view that looks in the local-horizon frame.
bool groundDrawsIn(const OVSkyPass& pass) { return pass.localHorizon && flagOn(OVPrefFlag::Ground); }

const OVSkyLayers::Registrar markersLayer(OVSkyLayerSlot::Markers,
                                          {"markers", [](OVSkyviewES2&) { return std::make_shared<MarkersSlot>(); },
                                           nullptr, true, [] { CGLMarkerManager::getObject(true)->buildAhead(); }});
const OVSkyLayers::Registrar groundLayer(OVSkyLayerSlot::Ground, overlay<CGLGround>("ground", groundDrawsIn));
// The airglow over the ground, with flag 142.
const OVSkyLayers::Registrar airglowLayer(OVSkyLayerSlot::Airglow,
                                          overlay<CGLAirGlow>("airglow", [](const OVSkyPass& pass) {
                                            // Reusing the ground's rule means that switching the
                                            // ground off hides the airglow too, whatever its own
                                            // flag says.
                                            return groundDrawsIn(pass) && flagOn(OVPrefFlag::Airglow);
                                          }));
const OVSkyLayers::Registrar nightVisionLayer(OVSkyLayerSlot::NightVision,
                                              overlay<OVNightVision>("night vision", [](const OVSkyPass&) {
                                                return flagOn(OVPrefFlag::NightVision);
                                              }));

}  // namespace

namespace CGLSkyPassSteps {

void attachToStarEngine(StarEngine& engine) {
  // The pass itself records the join, so calling again for the same engine makes no second Milky
  // Way.
  if (engine.hasPass(StarEngine::Pass::MilkyWay)) return;
  auto milkyWay = std::make_shared<CGLMilkyWay>();
  // The lambda keeps its own shared_ptr copy, which holds the Milky Way alive after this function
  // returns.
  engine.setPass(StarEngine::Pass::MilkyWay, [milkyWay](const Visual& visual) { milkyWay->draw(&visual); });
  // The result is dropped, as only the fetching matters here.
  CGLAirGlow::getObject();
}

void resetForTesting() {
  // The Milky Way is not listed because it belongs to the engine's pass, not to a singleton.
  CGLMarkerManager::resetForTesting();
  CGLGround::resetForTesting();
  CGLAirGlow::resetForTesting();
  OVNightVision::resetForTesting();
  CGLLensFlare::resetForTesting();
}

}  // namespace CGLSkyPassSteps
