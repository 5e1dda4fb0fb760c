#include "layers/OVDelighterManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLTexture3D.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointNew.h"

namespace {

// One trace line, or nothing when it does not read as the 15 fields.
std::optional<CGLObjectTracePoint> parseLine(const std::string& line) {
  int year = 0, day = 0, raHours = 0, raMinutes = 0, decMinutes = 0;
  char month[3];
  char timeOfDay[200], decDegrees[10], unused[200];
  double jd = 0;
  float raSeconds = 0, decSeconds = 0, magnitude = 0, distance = 0, last = 0;
  const int fields = std::sscanf(line.c_str(), "%d-%3c-%d %199s %lf %d %d %f %9s %d %f %f %199s %f %f", &year, month,
                                 &day, timeOfDay, &jd, &raHours, &raMinutes, &raSeconds, decDegrees, &decMinutes,
                                 &decSeconds, &magnitude, unused, &distance, &last);
  if (fields != 15) return std::nullopt;
  for (double v : {jd, double(raSeconds), double(decSeconds), double(magnitude), double(distance)})
    if (!std::isfinite(v)) return std::nullopt;
  char* end = nullptr;
  const long degrees = std::strtol(decDegrees, &end, 10);
  if (end == decDegrees) return std::nullopt;
  const float ra = ((raSeconds / 60.0f + static_cast<float>(raMinutes)) / 60.0f + static_cast<float>(raHours)) * 15.0f;
  double dec = (decSeconds / 60.0 + decMinutes) / 60.0 + std::labs(degrees);
  if (decDegrees[0] == '-') dec = -dec;
  return CGLObjectTracePoint(jd, ra / kDegreesPerRadian, dec / kDegreesPerRadian, magnitude, distance);
}

}  // namespace

bool OVDelighterManager::drawsIn(const OVSkyPass& pass) {
  return pass.majorMode == OVViewpointNew::kPlanetarium && OVPrefsManager::getObject().isOn(OVPrefFlag::RoadsterMarker);
}

namespace {
const OVSkyLayers::Registrar traceMarkerLayer(OVSkyLayerSlot::TraceMarker,
                                              {"trace marker",
                                               [](OVSkyviewES2&) { return OVDelighterManager::getShared(); },
                                               OVDelighterManager::drawsIn});
}  // namespace

OVDelighterManager* OVDelighterManager::getObject(bool create) {
  return create ? getShared().get() : ov::Singleton<OVDelighterManager>::existing();
}

std::shared_ptr<OVDelighterManager> OVDelighterManager::getShared() {
  return ov::Singleton<OVDelighterManager>::getShared([] {
    const std::string path = ov::Paths::resourcePath(kTraceFile);
    if (path.empty()) OV_LOG_WARN("Marker: no trace \"%s\"", kTraceFile);
    return std::make_shared<OVDelighterManager>(path.empty() ? std::vector<CGLObjectTracePoint>{} : importTrace(path));
  });
}

void OVDelighterManager::resetForTesting() { ov::Singleton<OVDelighterManager>::reset(); }

OVDelighterManager::OVDelighterManager(std::vector<CGLObjectTracePoint> trace) : m_TracePoints(std::move(trace)) {
  double ra = 0, dec = 0;
  if (getCurrentLocation(getAstroJulianDate(), ra, dec)) setLocation("tesla", ra, dec);
}

OVDelighterManager::~OVDelighterManager() = default;

std::vector<CGLObjectTracePoint> OVDelighterManager::parseTrace(std::string_view text) {
  std::vector<CGLObjectTracePoint> points;
  size_t skipped = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string line(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (auto point = parseLine(line))
      points.push_back(*point);
    else
      ++skipped;
  }
  if (skipped) OV_LOG_WARN("Marker: %zu trace lines that do not read were skipped", skipped);
  return points;
}

std::vector<CGLObjectTracePoint> OVDelighterManager::importTrace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parseTrace(text.str());
}

void OVDelighterManager::lastPointBefore(const std::vector<CGLObjectTracePoint>& trace, double jd, double& ra,
                                         double& dec) {
  for (auto it = trace.rbegin(); it != trace.rend(); ++it) {
    if (it->getCoordinates(ra, dec) < jd) break;
  }
}

bool OVDelighterManager::getCurrentLocation(double jd, double& ra, double& dec) const {
  if (m_TracePoints.empty()) return false;
  if (!(jd >= m_TracePoints.front().julianDate() && jd <= m_TracePoints.back().julianDate())) return false;
  lastPointBefore(m_TracePoints, jd, ra, dec);
  return true;
}

void OVDelighterManager::setLocation(const std::string&, double ra, double dec) {
  m_RARads = ra;
  m_DecRads = dec;
  const double s = m_Scale, h = m_HalfHeight;
  const double places[4][2] = {{ra + s, dec - h}, {ra + s, dec + h}, {ra - s, dec - h}, {ra - s, dec + h}};
  for (int i = 0; i < 4; ++i)
    sphericalToXYZ(m_Corners[3 * i], m_Corners[3 * i + 1], m_Corners[3 * i + 2], places[i][0], places[i][1],
                   kSkySphereRadius);
  if (m_TeslaManSkyImage1) m_TeslaManSkyImage1->setCornerDataOnly(m_Corners);
  if (m_TeslaManSkyImage2) m_TeslaManSkyImage2->setCornerDataOnly(m_Corners);
}

void OVDelighterManager::draw(const Visual& visual) {
  double ra = 0, dec = 0;
  if (!getCurrentLocation(getAstroJulianDate(), ra, dec)) return;
  if (!m_PicturesMade) {
    // Made at the first draw, with the GL context current.
    m_PicturesMade = true;
    m_TeslaManSkyImage1 = CGLTexture3D::initWithImageName(kPictureB, "defaultShader", 0);
    m_TeslaManSkyImage2 = CGLTexture3D::initWithImageName(kPictureA, "defaultShader", 0);
    if (!m_TeslaManSkyImage1 || !m_TeslaManSkyImage2) OV_LOG_WARN("Marker: its pictures cannot be loaded");
    m_Placed = false;
  }
  // The quads are placed again only when the point changes (once a day of sky time).
  if (ra != m_RARads || dec != m_DecRads || !m_Placed) {
    setLocation("Tesla", ra, dec);
    m_Placed = true;
  }
  if (m_FrameCounter % 4 == 0)
    m_LastPicture = 1;
  else if (m_FrameCounter % 4 == 2)
    m_LastPicture = 2;
  CGLTexture3D* picture = m_LastPicture == 1 ? m_TeslaManSkyImage1.get() : m_TeslaManSkyImage2.get();
  if (picture) {
    CGLDebugGroup group("Drawing tracked-object marker");
    picture->setMainIntensity(1.0);
    picture->draw(visual.celestialModelview, visual.projection, -1);
    picture->show();
    picture->setMaxIntensity(1.0);
    picture->setColor(1, 1, 1, 1);
    picture->draw(visual.celestialModelview, visual.projection, -1);
  }
  ++m_FrameCounter;
}

void OVDelighterManager::center() {
  namespace K = OVNotificationKey;
  const float ra = static_cast<float>(m_RARads), dec = static_cast<float>(m_DecRads);
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::aimRADecl,
      ov::Dict{{K::ra, ra}, {K::dec, dec}, {K::raRads, ra}, {K::decRads, dec}, {K::ofDate, true}});
}
