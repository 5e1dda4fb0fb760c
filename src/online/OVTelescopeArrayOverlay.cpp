/*
 * Draws the telescope array's beams as tinted, labelled markers, together with the outline of the
 * Kepler field. The layer registers itself at program start and is drawn in planetarium passes.
 * Each draw takes the array's current status record and rebuilds the beams when that record is a
 * new one. Beams and field are also rebuilt once the date has moved by more than a year, because
 * their positions are precessed from J2000 at rebuild time and then reused.
 */
#include "online/OVTelescopeArrayOverlay.h"

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVPrecession.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLOpenGLAdapters.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/MATRIX.h"
#include "layers/CGLOutlineNew.h"
#include "layers/CGLSkyImage.h"
#include "layers/CGLViewFacts.h"
#include "online/OVAllenTelescopeArray.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "skyview/OVViewpointNew.h"
#include "skyview/Visual.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kYear = 365.25;

double number(const ov::Dict& d, const char* key, double fallback) { return ov::getDouble(d, key).value_or(fallback); }

// The sky point at tangent-plane offsets (xi east, eta north; radians) from
// a centre.
std::pair<double, double> fromTangentPlane(double ra0, double dec0, double xi, double eta) {
  // At zero offsets this is cos(dec0) and the centre comes back unchanged. Past a pole it turns
  // negative, and atan2 then swings the right ascension by half a turn: from declination 80
  // degrees, 20 degrees further north lands at 80 on the far side.
  const double d = std::cos(dec0) - eta * std::sin(dec0);
  double ra = ra0 + std::atan2(xi, d);
  const double dec = std::atan2(std::sin(dec0) + eta * std::cos(dec0), std::hypot(xi, d));
  ra = std::fmod(ra, 2 * kPi);
  // fmod keeps the sign of its input, so a negative angle needs one more turn to land in 0 to 2
  // pi.
  if (ra < 0) ra += 2 * kPi;
  return {ra, dec};
}

// The precession changes its arguments in place, so ra and dec are taken by value. The result is
// in hours and degrees: pi/2 of right ascension becomes 90 / 15 = 6.
ov::Dict point(double ra, double dec, double jd) {
  precessJ2000ToDate(ra, dec, jd);
  return ov::Dict{{"ra", ra / kRadiansPerDegree / 15}, {"dec", dec / kRadiansPerDegree}};
}

ov::Dict geometryTable() {
  const std::string path = ov::Paths::resourcePath(OVTelescopeArrayOverlay::kFieldTable);
  std::optional<ov::Value> table;
  if (!path.empty()) table = ov::PropertyList::readFile(path);
  // An empty table has no centre, so keplerModules gives no modules. rebuildField still makes an
  // outline from it, so the file is not read again at every draw.
  if (!table || !table->dict()) {
    OV_LOG_WARN("the Kepler field's table %s cannot be read", OVTelescopeArrayOverlay::kFieldTable);
    return {};
  }
  return *table->dict();
}

}  // namespace

bool OVTelescopeArrayOverlay::drawsIn(const OVSkyPass& pass) { return pass.majorMode == OVViewpointNew::kPlanetarium; }

std::shared_ptr<OVSkyLayer> OVTelescopeArrayOverlay::makeSkyLayer(OVSkyviewES2&) {
  return std::make_shared<OVTelescopeArrayOverlay>();
}

namespace {
const OVSkyLayers::Registrar telescopeArrayLayer(OVSkyLayerSlot::TelescopeArray,
                                                 {"telescope array", OVTelescopeArrayOverlay::makeSkyLayer,
                                                  OVTelescopeArrayOverlay::drawsIn});
}  // namespace

OVTelescopeArrayOverlay::OVTelescopeArrayOverlay() {
  // This position means that a beam has no marker on the screen.
  for (auto& p : m_ATAGlyphLocationCache) p = {-1000, -1000};
}

OVTelescopeArrayOverlay::~OVTelescopeArrayOverlay() = default;

// The scale is 1 at a field of about 0.122, reaches 2 at half that field and 0.5 at twice that
// field, and stays there beyond.
double OVTelescopeArrayOverlay::markerScale(double fov) { return std::clamp(0.12217304763960307 / fov, 0.5, 2.0); }

double OVTelescopeArrayOverlay::markerBrightness(double fov, bool nightVision) {
  const double k = std::clamp(fov / 0.17453292519943295, 0.2, 0.75);
  return nightVision ? k / 0.2 : k;
}

std::vector<std::vector<std::pair<double, double>>> OVTelescopeArrayOverlay::keplerModules(const ov::Dict& g) {
  std::vector<std::vector<std::pair<double, double>>> modules;
  const auto raH = ov::getDouble(g, "center_ra_hours");
  const auto decD = ov::getDouble(g, "center_dec_degrees");
  const int grid = static_cast<int>(number(g, "grid", 0));
  const double spacing = number(g, "module_spacing_radians", 0);
  const double half = number(g, "module_side_degrees", 0) * kRadiansPerDegree / 2;
  const double roll = number(g, "roll_degrees", 0) * kRadiansPerDegree;
  // Numbers missing from the table fall back to 0 and are refused here. Writing the tests as !(x >
  // 0) refuses NaN as well.
  if (!raH || !decD || grid < 1 || grid > 9 || !(spacing > 0) || !(half > 0)) return modules;
  const double ra0 = *raH * 15 * kRadiansPerDegree, dec0 = *decD * kRadiansPerDegree;
  // mid centres the grid on the field: a grid of 5 has offsets of -2 to 2 spacings, a grid of 4
  // has -1.5 to 1.5.
  const double c = std::cos(roll), s = std::sin(roll), mid = (grid - 1) / 2.0;
  const int last = grid - 1;
  for (int i = 0; i < grid; ++i) {
    for (int j = 0; j < grid; ++j) {
      // A grid of 5 gives 25 - 4 = 21 modules. Grids of 1 and 2 consist of corners only, so they
      // keep them all.
      if ((i == 0 || i == last) && (j == 0 || j == last) && grid > 2) continue;  // no corner modules
      const double cx = (j - mid) * spacing, cy = (i - mid) * spacing;
      std::vector<std::pair<double, double>> outline;
      // The first corner is repeated at the end to close the outline.
      for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}) {
        const double x = cx + dx * half, y = cy + dy * half;
        // The roll is applied in the flat plane, about the field's centre, before the projection
        // to the sky. A positive roll turns east towards north.
        outline.push_back(fromTangentPlane(ra0, dec0, c * x - s * y, s * x + c * y));
      }
      modules.push_back(std::move(outline));
    }
  }
  return modules;
}

void OVTelescopeArrayOverlay::rebuildField(double jd) {
  const ov::Dict g = geometryTable();
  ov::Array entries;
  for (const auto& module : keplerModules(g)) {
    ov::Array corners;
    for (auto [ra, dec] : module) corners.push_back(point(ra, dec, jd));
    entries.push_back(ov::Dict{{"name", ""}, {"coordinates", corners}, {"color_main", ov::Array{0.3, 0.3, 0.3, 1.0}}});
  }
  // The label is an entry of its own without corners, and the modules have empty names, so the
  // field is named once and not at each square.
  if (const auto labelRA = ov::getDouble(g, "label_ra_radians")) {
    double ra = *labelRA, dec = number(g, "label_dec_radians", 0);
    precessJ2000ToDate(ra, dec, jd);
    entries.push_back(ov::Dict{{"name", ov::localized(ov::getString(g, "label").value_or(""))},
                               {"name_ra", ra / kRadiansPerDegree / 15},
                               {"name_dec", dec / kRadiansPerDegree},
                               {"coordinates", ov::Array{}},
                               {"color_main", ov::Array{0.5, 0.5, 0.5, 1.0}}});
  }
  m_KeplerScanRegion = std::make_unique<CGLOutlineNew>(std::optional<ov::Value>(ov::Value(entries)), -1, 0, 0, 0);
  m_FieldJD = jd;
}

void OVTelescopeArrayOverlay::rebuild(const std::shared_ptr<const OVArrayStatusRecord>& status, double jd) {
  m_Beams.clear();
  // Holding the record keeps its address in use, so the pointer comparison in draw cannot mistake
  // a new record for the one already shown.
  m_Shown = status;
  m_BeamsJD = jd;
  if (!status) return;
  for (const OVBeamRecord& record : status->beamArray) {
    Beam beam;
    const std::string* state = record.field("state");
    beam.state = state ? *state : std::string();
    double ra = 0, dec = 0;
    if (record.lookAngle(ra, dec)) {
      precessJ2000ToDate(ra, dec, jd);
      beam.ra = ra;
      beam.dec = dec;
      beam.placed = true;
    }
    // draw gets the font before it calls this. Without a font the beams are built unlabelled and
    // stay so until the next rebuild.
    if (record.hasTarget && m_Font) {
      beam.label = std::make_unique<CGLSkyLabel>(record.koiID, m_Font);
      if (beam.state == "CAL")
        beam.label->setColor(1, 1, 0, 1);
      else if (beam.state.rfind("ON", 0) == 0)
        beam.label->setColor(0, 1, 0, 1);
    }
    // A beam without a look angle is kept too, so that index i means the same beam here, in the
    // record and in the location cache.
    m_Beams.push_back(std::move(beam));
  }
}

void OVTelescopeArrayOverlay::draw(const Visual& visual, const OVSkyPass&) {
  // Cleared ahead of the early returns, so a hidden overlay or a skipped beam leaves no old screen
  // position behind.
  for (auto& p : m_ATAGlyphLocationCache) p = {-1000, -1000};
  OVAllenTelescopeArray* array = OVAllenTelescopeArray::existing();
  if (!array) return;
  const std::shared_ptr<const OVArrayStatusRecord> status = array->status();
  if (!status || (status->statustext != 2 && status->statustext != 3)) return;

  // Made at the first draw, with the GL context current.
  if (!m_ATAGlyph) {
    m_ATAGlyph = std::make_unique<CGLSkyImage>(kMarkerImage);
    m_Font = OVThemeManager::getObject().getFont("MediumSmallRegular");
  }
  const double jd = getAstroJulianDate();
  // The record is compared by pointer, so a new record triggers a rebuild even if its contents are
  // equal.
  if (status != m_Shown || std::abs(jd - m_BeamsJD) > kYear) rebuild(status, jd);
  if (!m_KeplerScanRegion || std::abs(jd - m_FieldJD) > kYear) rebuildField(jd);

  CGLOpenGLAdapters& adapter = CGLOpenGLAdapters::getObject();
  // The matrices are put back after the last beam; a return added in between would leave this
  // layer's matrices loaded.
  const MATRIX savedModelview = adapter.currentModelview(), savedProjection = adapter.currentProjection();
  MATRIX modelview, projection;
  matrixFromD(modelview, visual.eclipticModelview);
  matrixFromD(projection, visual.projection);
  adapter.loadCurrentMatrices(modelview, projection);

  const double fov = CGLViewFacts::fieldOfView();
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  const float k = static_cast<float>(markerBrightness(fov, night));
  const float scale = static_cast<float>(markerScale(fov));

  // Both branches set the colour, since the outline is reused between draws and night vision may
  // have been switched in the meantime.
  if (night) {
    m_KeplerScanRegion->setColorRed(0.2f, 0, 0, 1);
  } else {
    m_KeplerScanRegion->setColorRed(-1, 0, 0, 0);
  }
  m_KeplerScanRegion->draw();

  for (size_t i = 0; i < m_Beams.size(); ++i) {
    const Beam& beam = m_Beams[i];
    float r = 0, g = 0, b = 0, a = 0;
    bool known = true;
    // Night vision is tested first, so every placed beam gets the same dim red whatever its state,
    // even a state the branches below do not know.
    if (night) {
      r = 0.3f, a = 0.5f;
    } else if (beam.state == "CAL") {
      // rfind with position 0 tests for a prefix in the branches below. At k = 0.75 a "CAL" beam
      // is yellow at 0.75, an "ON" beam green at 0.75 and an "OFF" beam red at 0.375.
      r = k, g = k;
    } else if (beam.state.rfind("ON", 0) == 0) {
      g = k;
    } else if (beam.state.rfind("OFF", 0) == 0) {
      r = k / 2;
    } else {
      known = false;
    }
    if (!known || !beam.placed || !m_ATAGlyph->hasPicture()) continue;
    m_ATAGlyph->setRADec(beam.ra, beam.dec);
    m_ATAGlyph->setRed(r, g, b, a);
    m_ATAGlyph->executeWithScale(scale);
    float x = 0, y = 0;
    // The location is asked for after the marker is drawn, so that it belongs to this beam and
    // this view; the label is placed from it.
    m_ATAGlyph->getScreenLocation(x, y);
    // Beams beyond the cache's size are still drawn, but their positions are not recorded.
    if (i < m_ATAGlyphLocationCache.size()) m_ATAGlyphLocationCache[i] = {x, y};
    if (beam.label && m_Font) beam.label->drawAtPoint(m_Font.get(), true, 0, x + 25, y - 20, 1, 1);
  }
  adapter.loadCurrentMatrices(savedModelview, savedProjection);
}
