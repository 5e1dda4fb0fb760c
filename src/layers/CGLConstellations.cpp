/*
 * Loads the name lists, borders, outlines and hit zones once, then draws them frame by frame from
 * the settings. The view direction is compared with each hit zone's centroids, and the angle to
 * the nearest one becomes the strength of that zone's border and figure plate. draw runs this
 * aiming step before the borders and plates are drawn, so they use the new strengths in the same
 * frame. The plates belong to the CGLConstArtwork singleton; the other layers are owned here.
 */
#include "layers/CGLConstellations.h"

#include <cmath>

#include "astro/Units.h"
#include "catalogue/OVConstellationNames.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVViewpointQueries.h"
#include "layers/CGLAsterisms.h"
#include "layers/CGLMiscSkyObjects.h"
#include "layers/StarEngine.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "skyview/Visual.h"

namespace {

constexpr double kNearCentroid = 0.5235987755982988;  // 30 degrees
constexpr int kOutlineColor = 17, kNamesColor = 0, kZodiacalNamesColor = 14;

// Strength from the field of view: 1 from 20 degrees, 0 at 5 degrees.
double fieldFade(double fov, double span) {
  // Both callers pass a span of 15 degrees, so 12.5 degrees gives (12.5 - 5) / 15 = 0.5. Below 5
  // degrees the result is negative, and each caller sets its own floor.
  if (fov >= 0.3490658503988659) return 1;
  return (fov - 0.08726646259971647) / span;
}

}  // namespace

CGLConstellations& CGLConstellations::getObject() { return ov::Singleton<CGLConstellations>::get(); }

void CGLConstellations::resetForTesting() { ov::Singleton<CGLConstellations>::reset(); }

CGLConstellations::CGLConstellations() {
  initConstellationNames();
  initConstellationBorders();
  initConstellationOutlines();
  m_ConstArt = &CGLConstArtwork::getObject();
  // With no file, or one that cannot be read, m_HitArray stays empty: names and outlines still
  // draw, but no border or plate is given a strength.
  const std::string path = ov::Paths::resourcePath("constellationhitzones", "plist");
  if (std::optional<ov::Value> table = path.empty() ? std::nullopt : ov::PropertyList::readFile(path))
    m_HitArray = readHitZones(*table);
}

void CGLConstellations::attachToStarEngine(StarEngine& engine) {
  // These three calls build the layers now, so their tables are read here and not during the first
  // frame. The passes below fetch the singleton again at every draw and hold no pointer to it, so
  // a reset leaves nothing stale behind.
  getObject();
  CGLAsterisms::getObject();
  CGLMiscSkyObjects::getObject();
  engine.setPass(StarEngine::Pass::Constellations,
                 [](const Visual& visual) { CGLConstellations::getObject().draw(&visual); });
  engine.setPass(StarEngine::Pass::Asterisms, [](const Visual& visual) { CGLAsterisms::getObject().draw(&visual); });
  engine.setPass(StarEngine::Pass::SkyImages,
                 [](const Visual& visual) { CGLMiscSkyObjects::getObject().draw(&visual); });
}

const ov::Dict& CGLConstellations::getLocalizedNames() { return OVConstellationNames::getLocalizedNames(); }  // offered

std::vector<CGLConstellations::HitZone> CGLConstellations::readHitZones(const ov::Value& table) {
  std::vector<HitZone> zones;
  const ov::Array* entries = table.array();
  if (!entries) return zones;
  for (const ov::Value& value : *entries) {
    const ov::Dict* entry = value.dict();
    if (!entry) continue;
    HitZone zone;
    if (const ov::Value* key = ov::find(*entry, "abbreviationUC")) zone.borderKey = key->toString();
    if (const ov::Value* key = ov::find(*entry, "artkey")) zone.artKey = key->toString();
    if (const ov::Value* centroids = ov::find(*entry, "centroids"); centroids && centroids->array()) {
      for (const ov::Value& c : *centroids->array()) {
        const ov::Dict* point = c.dict();
        const ov::Value* ra = point ? ov::find(*point, "ra") : nullptr;
        const ov::Value* dec = point ? ov::find(*point, "dec") : nullptr;
        if (!ra || !dec) continue;
        const double a = ra->toDouble() * kRadiansPerDegree, d = dec->toDouble() * kRadiansPerDegree;
        if (!std::isfinite(a) || !std::isfinite(d)) continue;
        // A unit vector, so that its dot product with the view direction is the cosine of the
        // angle between them.
        zone.centroids.push_back({std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)});
      }
    }
    // The art key may be empty, and such a zone still steers its border. A zone without a border
    // key or without a usable centroid is dropped.
    if (!zone.borderKey.empty() && !zone.centroids.empty()) zones.push_back(std::move(zone));
  }
  return zones;
}

void CGLConstellations::initConstellationNames() {
  OVThemeManager& theme = OVThemeManager::getObject();
  auto make = [&theme](const char* file, int colourID) {
    auto labels = std::make_unique<CGLSkyLabels>(ov::Paths::resourcePath(file));
    if (auto font = theme.getFont("ConstellationNames")) labels->setFont(font);
    OVColor colour;
    theme.getColor(colourID, colour);
    labels->setColor(colour.red, colour.green, colour.blue, colour.alpha);
    labels->setAlpha(1.0f);
    setConstellationNamesScaling(*labels);
    return labels;
  };
  m_ConstNames = make("constellation_names.dat", kNamesColor);
  m_ConstNamesZodiacal = make("constellation_names.zodiacal.dat", kZodiacalNamesColor);
}

void CGLConstellations::setConstellationNamesScaling(CGLSkyLabels& labels) {
  // A tablet gets a range of 0.48 to 4 and other devices 0.36 to 3. The split view divides both
  // ends by 1.5, so a tablet then has 0.32 to about 2.67.
  double base = getDeviceClass() == OVDeviceClassTablet ? 0.8 : 0.6;
  if (OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) base /= 1.5;
  labels.setScaleRange(base * 0.6, base * 5, 2.0943952);
}

void CGLConstellations::initConstellationBorders() {
  if (!m_ConstBorders) m_ConstBorders = std::make_unique<CGLBorders>();
}

void CGLConstellations::initConstellationOutlines() {
  m_ConstOutlines = std::make_unique<ConstellationLineSet>("constellation_outlines.bin");
  float r = 1, g = 0, b = 1, a = 1;
  OVPrefs::getObject().getColor(kOutlineColor, r, g, b, a);
  m_ConstOutlines->setTint(r, g, b);
}

void CGLConstellations::draw(const Visual* visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  // The mode stays 2 unless the edition is 3 or 6 and a main viewpoint exists. It only chooses the
  // strength of the names, and the Clear setting overrides that choice.
  int mode = 2;
  const OVAppType edition = getAppType();
  if (edition == 3 || edition == 6)
    if (OVViewpointNew* main = OVViewpointManager::getObject().getViewpoint(OVViewpointManager::kMainViewpointID))
      mode = main->getMajorModeForIdiom();
  if (prefs.isOn(OVPrefFlag::ConstellationNames) && m_ConstNames && m_ConstNamesZodiacal) {
    float alpha = mode == 2 ? 0.75f : 0.65f;
    if (prefs.isOn(OVPrefFlag::Clear)) alpha = 0.25f;
    m_ConstNames->setAlpha(alpha);
    m_ConstNamesZodiacal->setAlpha(alpha);
    m_ConstNames->draw(visual->catalogueModelview, visual->projection);
    m_ConstNamesZodiacal->draw(visual->catalogueModelview, visual->projection);
  }
  drawOutlines(visual);
  // Every third frame, and at once when the figures have just been turned
  // on (their plates went while they were off).
  const bool figures = prefs.isOn(OVPrefFlag::ConstellationFigures);
  // The counter starts at 0, so the first draw aims the plates. When another viewpoint is current
  // the call returns before it sets m_PlatesAimed, so with the figures on it is tried again next
  // frame.
  if (m_DrawCounter % 3 == 0 || (figures && !m_PlatesAimed)) setConstellationArtVisibility(visual);
  if (prefs.isOn(OVPrefFlag::ConstellationBorders)) drawBorders(visual);
  if (prefs.isOn(OVPrefFlag::ConstellationFigures)) m_ConstArt->draw(visual);
  ++m_DrawCounter;
}

void CGLConstellations::drawOutlines(const Visual* visual) {
  const OVPrefs& prefs = OVPrefs::getObject();
  if (!m_ConstOutlines || !prefs.isOn(OVPrefFlag::ConstellationOutlines)) return;
  double fov = 0;
  currentFieldOfView(fov);
  const float f = static_cast<float>(fov);
  // The width is 18 at 10 degrees and falls as the field widens: 20 degrees gives 9, and from 45
  // degrees on the lower limit of 4 holds. The test for f > 0 avoids dividing by zero when no
  // field of view is known.
  float width = f > 0 ? 0.17453292f / f * 18 : 18;
  width = std::clamp(width, 4.0f, 18.0f);
  double fade = fieldFade(fov, 0.2617993877991494);
  if (fade < 0) fade = 0;
  const double intensity = fade * (prefs.isOn(OVPrefFlag::Clear) ? 0.3 : 0.6);
  m_ConstOutlines->setLineWidth(width);
  m_ConstOutlines->setIntensity(static_cast<float>(intensity));
  m_ConstOutlines->draw(visual->catalogueModelview, visual->projection);
}

void CGLConstellations::drawBorders(const Visual* visual) {
  if (m_ConstBorders) m_ConstBorders->draw(visual);
}

void CGLConstellations::setConstellationArtVisibility(const Visual* visual) {
  // Only the main view's centre decides (not the picture-in-picture's).
  if (OVViewpointManager::getObject().getCurrentViewpointID(0) != OVViewpointManager::kMainViewpointID) return;
  const OVPrefs& prefs = OVPrefs::getObject();
  const bool nightVision = prefs.isOn(OVPrefFlag::NightVision);
  const bool clear = prefs.isOn(OVPrefFlag::Clear);
  const bool artwork = prefs.isOn(OVPrefFlag::ConstellationFigures);
  double fov = 0;
  // The strengths follow the main view's field; the current one is only the fallback when the main
  // view cannot answer.
  if (!OVViewpointQueries::get().mainFieldOfView(fov)) currentFieldOfView(fov);
  double ff = fieldFade(fov, 0.2617993950843811);
  // Below 5 degrees the fade would turn negative. The small floor keeps the strength of a near
  // plate above zero, because setImageIntensity drops the picture at zero and it would have to be
  // made again.
  if (ff < 0) ff = 0.01;
  double look[3];
  viewDirectionInCatalogueAxes(visual->catalogueModelview, look);
  // Plates are drawn only with the figures on: off, their pictures go.
  if (!artwork) m_ConstArt->releaseImages();
  m_PlatesAimed = artwork;
  for (const HitZone& zone : m_HitArray) {
    // The nearest centroid decides.
    double nearest = kNearCentroid;
    for (const auto& c : zone.centroids) {
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
      // NaN; the clamp prevents that.
      const double dot = std::clamp(look[0] * c[0] + look[1] * c[1] + look[2] * c[2], -1.0, 1.0);
      nearest = std::min(nearest, std::acos(dot));
    }
    // The search starts from the limit itself, so a zone with no centroid within 30 degrees leaves
    // the value unchanged and is caught by this test.
    if (nearest >= kNearCentroid) {
      // Where its fade has reached nothing, a plate's picture goes (a border
      // keeps its last strength); else every plate once near would stay.
      if (artwork) m_ConstArt->setImageIntensity(zone.artKey, 0);
      continue;
    }
    // This works out as 1 - angle / 30 degrees: 1 at the centroid, 0.5 at 15 degrees, 0 at 30. At
    // 10 degrees it is 0.67, which Clear lowers to 0.23 and night vision then to 0.07, before the
    // field fade.
    double t = ((nearest - 15 * kRadiansPerDegree) / (-15 * kRadiansPerDegree) + 1) * 0.5;
    if (clear) t *= 0.35;
    if (nightVision) t *= 0.3;
    t *= ff;
    m_ConstBorders->setIntensityFor(zone.borderKey, static_cast<float>(t * 1.4));
    if (artwork) m_ConstArt->setImageIntensity(zone.artKey, t);
  }
}
