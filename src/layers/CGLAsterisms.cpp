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

ov::Value readTable(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name, "plist");
  if (path.empty()) return {};
  return ov::PropertyList::readFile(path).value_or(ov::Value());
}

}  // namespace

CGLOutlinesWithLabels::CGLOutlinesWithLabels(  // offered
    const std::string& name, float red, float green, float blue, float alpha)
    : CGLOutlinesWithLabels(readTable(name), red, green, blue, alpha) {}

CGLOutlinesWithLabels::CGLOutlinesWithLabels(const ov::Value& table, float red, float green, float blue, float alpha)
    : m_Red(red), m_Green(green), m_Blue(blue), m_Alpha(alpha) {
  loadData(table);
}

void CGLOutlinesWithLabels::loadData(const ov::Value& table) {
  std::vector<float> points;
  std::vector<int32_t> counts;
  if (const ov::Array* entries = table.array()) {
    for (const ov::Value& value : *entries) {
      const ov::Dict* entry = value.dict();
      if (!entry) continue;
      int32_t count = 0;
      const ov::Value* coordinates = ov::find(*entry, "coordinates");
      if (coordinates && coordinates->array()) {
        for (const ov::Value& c : *coordinates->array()) {
          const ov::Dict* point = c.dict();
          const ov::Value* ra = point ? ov::find(*point, "ra") : nullptr;
          const ov::Value* dec = point ? ov::find(*point, "dec") : nullptr;
          if (!ra || !dec) continue;
          double x = 0, y = 0, z = 0;
          sphericalToXYZ(x, y, z, ra->toDouble() * 15 / kDegreesPerRadian, dec->toDouble() / kDegreesPerRadian,
                         kFigureRadius);
          points.push_back(static_cast<float>(x));
          points.push_back(static_cast<float>(y));
          points.push_back(static_cast<float>(z));
          ++count;
        }
      }
      counts.push_back(count);
    }
  }
  m_Lines.setFigures(points, std::move(counts));
}

void CGLOutlinesWithLabels::draw(const MATRIXD& modelview, const MATRIXD& projection) const {
  CGLDebugGroup group("Drawing asterisms");
  const float tint[4] = {m_Red * m_Intensity, m_Green * m_Intensity, m_Blue * m_Intensity, m_Alpha};
  m_Lines.drawFigures(modelview, projection, tint, m_LineWidth);
}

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
