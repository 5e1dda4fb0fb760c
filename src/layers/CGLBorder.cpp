/*
 * Turns a file of point numbers into a polyline on the sky sphere and works out the tint it is
 * drawn with. The constructor reads the numbers, looks them up in the map that CGLBorders shares,
 * and uploads the places found. Afterwards the geometry stays fixed, and the setters change just
 * the values that getTint and draw read.
 */
#include "layers/CGLBorder.h"

#include <mutex>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/CGLBorders.h"
#include "layers/ConstellationFiles.h"
#include "platform/foundation/Log.h"

CGLBorder::CGLBorder(const std::string& fileName, const float colour[4], float intensity)
    : m_Red(colour[0]), m_Green(colour[1]), m_Blue(colour[2]), m_Alpha(colour[3]), m_Intensity(intensity) {
  const std::string name = fileName + ".points.txt";
  ConstellationFiles::ReadReport report;
  const std::vector<int32_t> ids =
      ConstellationFiles::readBorderPoints(ConstellationFiles::readBundleText(name), report);
  if (report.skippedLines)
    OV_LOG_ERROR("border %s: %d lines that are not point numbers left out", name.c_str(), report.skippedLines);
  const ConstellationFiles::PointMap& map = CGLBorders::readMasterPointMap();
  std::vector<ConstellationFiles::MapPoint> places;
  const int missing = ConstellationFiles::lookUpBorderPoints(ids, map, m_ConnArray, places);
  std::vector<float> points;
  points.reserve(places.size() * 3);
  // The map holds radians and appendSpherePoint takes degrees, so a stored right ascension of pi /
  // 2 goes in as 90.
  for (const auto& [ra, dec] : places) appendSpherePoint(points, ra / kRadiansPerDegree, dec / kRadiansPerDegree);
  // One flag serves all borders, so the first border with missing points is named in the log and
  // later ones stay silent.
  static std::once_flag told;
  if (missing)
    std::call_once(told,
                   [&] { OV_LOG_ERROR("border %s: %d points not in the point map left out", name.c_str(), missing); });
  initializeShader(points.data(), static_cast<int>(points.size() / 3));
}

void CGLBorder::setColor(float red, float green, float blue, float intensity) {
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
  m_Intensity = intensity;
}

// Proximity starts at 0, so the colour is black until setProximityIntensity is called. Red 1 with
// intensity 0.5 and proximity 1 gives 0.375.
void CGLBorder::getTint(float rgba[4]) const {
  const float l = m_Intensity * m_ProximityIntensity;
  rgba[0] = m_Red * l * 0.75f;
  rgba[1] = m_Green * l * 0.75f;
  rgba[2] = m_Blue * l * 0.75f;
  rgba[3] = 0.75f;
}

void CGLBorder::draw(const MATRIXD& modelview, const MATRIXD& projection) const {
  CGLDebugGroup group("Drawing border");
  float tint[4];
  getTint(tint);
  drawLines(modelview, projection, tint, m_LineWidth);
}
