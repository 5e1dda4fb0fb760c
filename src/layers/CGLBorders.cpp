/*
 * Loads the constellation borders into a map by key and draws them with a shared colour, width and
 * strength. The constructor reads the point map and then builds one CGLBorder for each entry of
 * borderLoads, in list order. On each draw the theme colour and the field of view set the common
 * values, while the proximity set through setIntensityFor stays with each border and scales its
 * tint.
 */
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

}  // namespace

const std::vector<std::pair<std::string, std::string>>& CGLBorders::borderLoads() {
  static const std::vector<std::pair<std::string, std::string>> loads = [] {
    std::vector<std::pair<std::string, std::string>> l;
    // Splits a space-separated list of keys, so "AND ANT" adds AND.tess under AND and ANT.tess
    // under ANT. Borders whose file name does not follow that pattern are added by hand between
    // the calls.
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

// The function-local static makes the first caller read the file and later callers share the
// result. The CGLBorder constructor calls this too, so it must not depend on a CGLBorders object.
const ConstellationFiles::PointMap& CGLBorders::readMasterPointMap() {
  static const ConstellationFiles::PointMap map = [] {
    OV_LOG_INFO("reading the Point Map");
    ConstellationFiles::PointMap m;
    ConstellationFiles::ReadReport report;
    ConstellationFiles::readPointMap(ConstellationFiles::readBundleText(kPointMapFile), m, report);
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
  // Replacing a border destroys the old one: pointers from getBorder go stale and its proximity
  // starts again at 0. For UMI the 15.0 file stays, being the last in the list.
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
  // Written as a negated test so that NaN takes this way out as well as zero and negative values.
  if (!(fov > 0)) return 10;
  // A field of 20 degrees gives 9 and one of 60 degrees gives 3. The limits are reached at 18
  // degrees and at 72 degrees.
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
    // This replaces the colour and intensity given at construction. With getTint's 0.75, full
    // strength and proximity 1 leave 0.375 of the theme colour.
    border->setColor(colour.red, colour.green, colour.blue, static_cast<float>(alpha * 0.5));
    border->setLineWidth(static_cast<float>(width));
    border->draw(visual->catalogueModelview, visual->projection);
  }
}
