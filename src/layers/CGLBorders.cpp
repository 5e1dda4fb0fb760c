#include "layers/CGLBorders.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <mutex>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "layers/StarLayerSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "skyview/Visual.h"

namespace {

constexpr int kBorderColor = 59;

std::string readBundleText(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name);
  if (path.empty()) ov::builtInResourceFailed(name, "missing");
  std::optional<std::string> text = ConstellationFiles::readFile(path);
  if (!text) ov::builtInResourceFailed(name, "cannot be read");
  return std::move(*text);
}

}  // namespace

// ------------------------------------------------------------------- border

CGLBorder::CGLBorder(const std::string& fileName, const float colour[4], float intensity)
    : m_Red(colour[0]), m_Green(colour[1]), m_Blue(colour[2]), m_Alpha(colour[3]), m_Intensity(intensity) {
  const std::string name = fileName + ".points.txt";
  ConstellationFiles::ReadReport report;
  const std::vector<int32_t> ids = ConstellationFiles::readBorderPoints(readBundleText(name), report);
  if (report.skippedLines)
    OV_LOG_ERROR("border %s: %d lines that are not point numbers left out", name.c_str(), report.skippedLines);
  const ConstellationFiles::PointMap& map = CGLBorders::readMasterPointMap();
  std::vector<ConstellationFiles::MapPoint> places;
  const int missing = ConstellationFiles::lookUpBorderPoints(ids, map, m_ConnArray, places);
  std::vector<float> points;
  points.reserve(places.size() * 3);
  for (const auto& [ra, dec] : places) appendSpherePoint(points, ra / kRadiansPerDegree, dec / kRadiansPerDegree);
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

// ------------------------------------------------------------------ borders

const std::vector<std::pair<std::string, std::string>>& CGLBorders::borderLoads() {
  static const std::vector<std::pair<std::string, std::string>> loads = [] {
    std::vector<std::pair<std::string, std::string>> l;
    auto add = [&l](const char* keys) {
      std::string_view rest(keys);
      while (!rest.empty()) {
        const size_t space = rest.find(' ');
        const std::string key(rest.substr(0, space));
        l.emplace_back(key + ".tess", key);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      }
    };
    add("AND ANT APS AQR AQL ARA ARI AUR BOO CAE CNC CAM CVN CMA CMI CAP CAR CAS CEN CEP CET CHA CIR COL COM CRA "
        "CRB CRV CRT CRU CYG DEL DOR DRA EQU ERI FOR GEM GRU HER HOR HYA HYI IND LAC LEO LEP LIB LMI LUP LYN LYR MEN "
        "MIC MON MUS NOR");
    l.emplace_back("OCT.tess.7.5", "OCT");
    add("OPH ORI PAV PEG PER PHE PIC PSA PSC PUP PYX RET SCL SCO SCT SERCP SERCD SEX SGE SGR TAU TEL TRI TRA TUC");
    l.emplace_back("UMI.tess.5.0", "UMI");
    l.emplace_back("UMI.tess.7.5", "UMI");
    l.emplace_back("UMI.tess.15.0", "UMI");
    add("UMA VEL VIR VOL VUL");
    return l;
  }();
  return loads;
}

const ConstellationFiles::PointMap& CGLBorders::readMasterPointMap() {
  static const ConstellationFiles::PointMap map = [] {
    OV_LOG_INFO("reading the Point Map");
    ConstellationFiles::PointMap m;
    ConstellationFiles::ReadReport report;
    ConstellationFiles::readPointMap(readBundleText(kPointMapFile), m, report);
    if (report.skippedLines)
      OV_LOG_ERROR("%s: %d lines that are not points left out", kPointMapFile, report.skippedLines);
    return m;
  }();
  return map;
}

CGLBorders::CGLBorders() {
  readMasterPointMap();
  static constexpr float kMagenta[4] = {1, 0, 1, 1};
  for (const auto& [file, key] : borderLoads()) addBorderObject(file, key, kMagenta);
}

void CGLBorders::addBorderObject(const std::string& fileName, const std::string& key, const float* colour,
                                 float intensity) {
  static constexpr float kMagenta[4] = {1, 0, 1, 1};
  m_BordersDict[key] = std::make_unique<CGLBorder>(fileName, colour ? colour : kMagenta, intensity);
}

CGLBorder* CGLBorders::getBorder(std::string_view key) const {
  auto it = m_BordersDict.find(key);
  return it == m_BordersDict.end() ? nullptr : it->second.get();
}

void CGLBorders::setIntensityFor(std::string_view key, float intensity) {
  if (CGLBorder* border = getBorder(key)) border->setProximityIntensity(intensity);
}

double CGLBorders::getLineWidth(double fov) {
  if (!(fov > 0)) return 10;
  return std::clamp(0.17453292519943295 / fov * 18, 2.5, 10.0);
}

double CGLBorders::getLineAlpha(double fov) { return CGLOutlineMarker::getLineAlpha(fov); }

void CGLBorders::draw(const Visual* visual) {
  OVColor colour;
  OVThemeManager::getObject().getColor(kBorderColor, colour);
  double fov = 0;
  currentFieldOfView(fov);
  const double alpha = getLineAlpha(fov);
  const double width = getLineWidth(fov);
  for (auto& [key, border] : m_BordersDict) {
    border->setColor(colour.red, colour.green, colour.blue, static_cast<float>(alpha * 0.5));
    border->setLineWidth(static_cast<float>(width));
    border->draw(visual->catalogueModelview, visual->projection);
  }
}
