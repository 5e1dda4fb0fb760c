/*
 * Turns catalogue rows into labels and places them over a globe on the screen. Rows from load pass
 * through finishInit into the feature array, and each draw runs them through tests of size,
 * opacity, facing and depth before drawing what is left. The scale factor, set at the start and on
 * each orientation change, feeds the size step. Each draw also records its labels, with pointers
 * into the rows, for lastDrawn.
 */
#include "solar3d/CGLSurfaceFeatures.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "platform/foundation/Log.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

namespace {
constexpr double kLabelScale = 1.75;

double dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3D sub(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
}  // namespace

CGLSurfaceFeatures::CGLSurfaceFeatures(int parentObjectID, unsigned objectType, double minSizeToFetch)
    : m_MinSize(minSizeToFetch), m_ObjectType(objectType), m_ParentObjectID(parentObjectID) {
  m_DrawFont = OVThemeManager::getObject().getFont("MediumRegular");
}

// The callback captures this, so the observer is dropped before the members it uses are destroyed.
CGLSurfaceFeatures::~CGLSurfaceFeatures() { m_Observer.reset(); }

std::vector<CGLSurfaceFeature> CGLSurfaceFeatures::load(int parentObjectID, unsigned objectType, double minSizeToFetch,
                                                        const char* labelColumn) {
  std::vector<CGLSurfaceFeature> features;
  // The cast lowers a fractional minimum: 12.7 asks for 12 and lets a row of 12.3 in. The draw
  // compares again with the exact minimum, after weighting the size by masterScale.
  const auto rows = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename)
                        ->loadDataFromDB("SELECT * FROM SurfaceFeatures WHERE parentObjectID=? AND type=? AND size>=?",
                                         {parentObjectID, objectType, static_cast<int64_t>(minSizeToFetch)});
  if (!rows) {
    OV_LOG_ERROR("surface features: the features of type %u cannot be read from the catalogue", objectType);
    return features;
  }
  std::shared_ptr<OVFont> font = OVThemeManager::getObject().getFont("MediumSmallRegular");
  features.reserve(rows->size());
  for (const ObjectRecord& row : *rows) {
    CGLSurfaceFeature f;
    f.name = ov::getString(row, "name").value_or("");
    f.englishName = ov::getString(row, "englishName").value_or("");
    f.size = ov::getDouble(row, "size").value_or(0);
    f.masterScale = ov::getDouble(row, "masterScale").value_or(1);
    f.longitude = ov::getDouble(row, "longitude").value_or(0);
    f.latitude = ov::getDouble(row, "latitude").value_or(0);
    // The string_view makes this a comparison of text; two plain char pointers would be compared
    // by address. Any other column name falls back to name.
    const std::string& text = std::string_view(labelColumn) == "englishName" ? f.englishName : f.name;
    // A row without text or font is still kept, but has no label, and the draw passes over it.
    if (font && !text.empty()) {
      f.label = std::make_shared<CGLSkyLabel>(text, font, true, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0);
      f.label->setAlignment(1);
    }
    features.push_back(std::move(f));
  }
  return features;
}

// Entries in m_Drawn point into the old rows, so they must not be read after this until a draw or
// clearDrawn empties them.
void CGLSurfaceFeatures::setFeatures(std::vector<CGLSurfaceFeature> rows) {
  m_FeatureArray = std::move(rows);
  reserveDrawn(m_FeatureArray.size());
}

// This cannot move into the base constructor, because scaleFactorFor is pure virtual there and
// needs the subclass to exist.
void CGLSurfaceFeatures::finishInit(std::vector<CGLSurfaceFeature> rows) {
  setFeatures(std::move(rows));
  updateScaleFactor(getDeviceClass(), isLandscape());
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { updateScaleFactor(getDeviceClass(), isLandscape()); });
}

// Taking the larger of the two keeps the capacity from ever being asked to shrink.
void CGLSurfaceFeatures::reserveDrawn(size_t n) { m_Drawn.reserve(std::max(n, m_Drawn.capacity())); }

void CGLSurfaceFeatures::updateScaleFactor(int deviceClass, bool landscape) {
  m_ScaleFF = scaleFactorFor(deviceClass == kTablet, landscape);
}

void CGLSurfaceFeatures::setParentScreenCoordinates(double sx, double sy, double sz) {
  m_ParentScreenX = sx;
  m_ParentScreenY = sy;
  m_ParentScreenZ = sz;
}

// With the default limits the span is 160.93 km, so a size of 100 at scale factor 1 and height
// fraction 2 gives (100 - 64.37) / 160.93 * 2 = 0.44. Sizes of 160.93 and above count alike, as
// 0.6 before the factors.
double CGLSurfaceFeatures::getFeatureScale(double size, double heightFraction) const {
  const double clamped = std::clamp(size, m_MinimumFeatureSizeClamp, m_MaximumFeatureSizeClamp);
  const double f = (clamped - m_FloorSize) / (m_CeilingSize - m_FloorSize) * m_ScaleFF * heightFraction;
  // Written as a negation so that a NaN also gives 0.
  if (!(f >= m_MinimumAllowableScale)) return 0;
  return std::min(f, m_MaximumAllowableScale);
}

// The opacity is a trapezoid. By default it rises from 0 at 0.2 to 1 at 0.5, holds to 1.0 and
// falls to 0 at 1.3, so 0.35 and 1.15 both give 0.5. Each branch relies on the tests before it.
double CGLSurfaceFeatures::getFeatureAlpha(double s) const {
  double a = 0;
  if (s < m_MinSizeFadeIn || s > m_MaxSizeFadeOut)
    a = 0;
  else if (s < m_MaxSizeFadeIn)
    a = (s - m_MinSizeFadeIn) / (m_MaxSizeFadeIn - m_MinSizeFadeIn);
  else if (s <= m_MinSizeFadeOut)
    a = 1;
  else
    a = (m_MaxSizeFadeOut - s) / (m_MaxSizeFadeOut - m_MinSizeFadeOut);
  return std::clamp(a, m_MinAllowedAlpha, m_MaxAllowedAlpha);
}

Vec3D CGLSurfaceFeatures::getLocalCoordinates(double longitude, double latitude, double radius) {
  // The sphere meshes put the map's column u at the angle 2 pi (1 - u) about
  // y from +x; the map has longitude 0 in the middle (u = 0.5) and east to
  // the right, so the longitude L sits at the angle pi - L.
  const double lambda = M_PI - longitude * kRadiansPerDegree;
  // Longitude 0 on the equator lands at (-radius, 0, 0), and 90 degrees east at (0, 0, radius).
  const double phi = latitude * kRadiansPerDegree;
  return {radius * std::cos(phi) * std::cos(lambda), radius * std::sin(phi), radius * std::cos(phi) * std::sin(lambda)};
}

bool CGLSurfaceFeatures::isOnVisibleDayside(const Vec3D& world, const Vec3D& parent, const Vec3D& eye) {
  const Vec3D out = sub(world, parent);
  const Vec3D sun{};  // the scene is heliocentric
  return dot(out, sub(eye, parent)) > 0 && dot(out, sub(sun, parent)) > 0;
}

// The fade reaches 0 at half the diameter: with 200 points across, a distance of 50 gives 0.5 and
// 100 gives 0. A diameter of 0 returns early, before the division.
double CGLSurfaceFeatures::centreFade(double d, double pixelDiameter) {
  if (!(pixelDiameter > 0)) return 0;
  return std::max(0.0, 1 - 2 * d / pixelDiameter);
}

int CGLSurfaceFeatures::draw(const Visual& visual, double diurnalRotation, const Vec3D& parentWorldLocation,
                             double parentWorldRadius, double heightFraction, double pixelDiameter) {
  m_Drawn.clear();
  m_ParentWorldLocation = parentWorldLocation;
  const CGLViewState& view = CGLViewState::current();
  OVColor colour;
  OVThemeManager::getObject().getColor(m_StyleForObjectTitleColor, colour);
  // This factor enters only the opacity, not the drawn scale. A larger one makes a growing label
  // start to fade out at a smaller scale.
  const double k = OVPrefs::getObject().isOn(OVPrefFlag::EnhancedMoon) ? 3.0 : 2.75;
  const MATRIXD& pv = CGLSceneFrame::projectionView(visual, view.spaceflight);
  MATRIXD turn;
  matrixRotateYD(turn, -diurnalRotation * kRadiansPerDegree);
  const double w = view.viewportWidth, h = view.viewportHeight;
  // Culling stays off after the return; nothing here turns it on again.
  glDisable(GL_CULL_FACE);
  int drawn = 0;
  for (const CGLSurfaceFeature& f : rowsToDraw()) {
    if (m_MinSize > f.masterScale * f.size) continue;
    const double scale = f.masterScale * getFeatureScale(f.size, heightFraction);
    const double alpha = getFeatureAlpha(scale * k);
    // These tests come before the rotation and projection, so rejected rows cost little.
    if (scale == 0 || alpha == 0 || !f.label) continue;
    const Vec3D t = CGLBodyMatrices::rotate(turn, getLocalCoordinates(f.longitude, f.latitude, parentWorldRadius));
    const Vec3D world{parentWorldLocation.x + t.x, parentWorldLocation.y + t.y, parentWorldLocation.z + t.z};
    if (!isOnVisibleDayside(world, parentWorldLocation, view.viewer)) continue;
    const double in[4] = {world.x, world.y, world.z, 1};
    double clip[4];
    matrixTransformVectorD(clip, in, pv);
    if (!(clip[3] > 0)) continue;  // behind the eye
    // Clip coordinates become points with y down: on an 800 x 400 view, 0.5 in both gives x 600
    // and y 100. The label call takes y from the bottom, hence h - sy, here 300.
    const double sx = (clip[0] / clip[3] + 1) / 2 * w;
    const double sy = (1 - (clip[1] / clip[3] + 1) / 2) * h;
    // The distance is taken from the viewport's centre, not the globe's, so the fade fits a globe
    // in the middle of the view.
    const double a = alpha * centreFade(std::hypot(sx - w / 2, sy - h / 2), pixelDiameter);
    if (a <= 0) continue;
    f.label->setColor(colour.red, colour.green, colour.blue, static_cast<float>(a));
    f.label->drawAtPointWithScale(m_DrawFont.get(), 0, sx, h - sy, scale * kLabelScale);
    // The capacity check keeps push_back from allocating during a draw. A label beyond it is still
    // drawn and counted, but not recorded.
    if (m_Drawn.size() < m_Drawn.capacity()) m_Drawn.push_back({&f, sx, sy, a, scale * kLabelScale});
    ++drawn;
  }
  return drawn;
}
