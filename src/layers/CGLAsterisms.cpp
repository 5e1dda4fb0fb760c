#include "layers/CGLAsterisms.h"

#include <algorithm>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

namespace {

constexpr int kAsterismColor = 2;

}  // namespace

CGLAsterisms& CGLAsterisms::getObject() { return ov::Singleton<CGLAsterisms>::get(); }

void CGLAsterisms::resetForTesting() { ov::Singleton<CGLAsterisms>::reset(); }

CGLAsterisms::CGLAsterisms() {
  OVColor colour;
  OVThemeManager::getObject().getColor(kAsterismColor, colour);
  m_LinesLabels = std::make_unique<CGLOutlinesWithLabels>(std::string("asterisms_geometry"), colour.red, colour.green,
                                                          colour.blue, colour.alpha);
}

void CGLAsterisms::draw(const Visual* visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  if (!prefs.isOn(OVPrefFlag::Asterisms)) return;
  double fov = 0;
  currentFieldOfView(fov);
  const float f = static_cast<float>(fov);
  const float width = std::clamp(f > 0 ? 0.17453292f / f * 18 : 18.0f, 4.0f, 18.0f);
  double fade = f >= 0.3490658503988659 ? 1 : (f - 0.08726646259971647) / 0.2617993877991494;
  if (fade < 0) fade = 0;
  m_LinesLabels->setLineWidth(width);
  m_LinesLabels->setIntensity(static_cast<float>(fade * (prefs.isOn(OVPrefFlag::Clear) ? 0.2 : 0.6)));
  m_LinesLabels->draw(visual->catalogueModelview, visual->projection);
}
