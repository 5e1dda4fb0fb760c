#include "layers/CGLSkyPassSteps.h"

#include <memory>

#include "core/OVPrefs.h"
#include "layers/CGLAirGlow.h"
#include "layers/CGLGround.h"
#include "layers/CGLMarkerManager.h"
#include "layers/CGLMilkyWay.h"
#include "layers/StarEngine.h"
#include "layers/OVNightVision.h"
#include "skyview/OVViewpointManager.h"

namespace CGLSkyPassSteps {

void drawMarkers(const Visual* visual) { CGLMarkerManager::getObject(true)->draw(visual); }

void drawGroundAndAirGlow(const Visual* visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  if (!prefs.isOn(81, false) ||
      !OVViewpointManager::getObject().isVisRefLocalHorizon(OVViewpointManager::kMainViewpointID))
    return;
  CGLGround::getObject().draw(visual);
  if (prefs.isOn(142, false)) CGLAirGlow::getObject().draw(visual);
}

void drawNightVision(const Visual* visual) {
  if (OVPrefs::getObject().isOn(74, true)) OVNightVision::getObject().draw(visual);
}

void attachToStarEngine(StarEngine& engine) {
  auto milkyWay = std::make_shared<CGLMilkyWay>();
  engine.setPass(StarEngine::Pass::MilkyWay, [milkyWay](const Visual& visual) { milkyWay->draw(&visual); });
  CGLAirGlow::getObject();
}

}  // namespace CGLSkyPassSteps
