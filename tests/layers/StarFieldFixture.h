#pragma once
// GL tests of the star layers: a tiny star catalogue the test writes, the
// star engine made over it, a scripted view and a Visual aimed by hand.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "StarFilesFixture.h"
#include "astro/MATRIXD.h"
#include "gfx/GLFixture.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/CGLStarEngine.h"
#include "layers/StarLayerSupport.h"
#include "skyview/Visual.h"

namespace startest {

inline constexpr float kSkyRadius = 23936;

// A star of the tiny catalogue at a J2000 direction (degrees).
struct SkyStar {
  SkyStar(double ra, double dec, uint8_t code = 80, uint8_t colour = 20, uint32_t hdNumber = 0, int16_t ly = 0)
      : raDeg(ra), decDeg(dec), magnitudeCode(code), colourCode(colour), hd(hdNumber), distance(ly) {}
  double raDeg, decDeg;
  uint8_t magnitudeCode, colourCode;
  uint32_t hd;
  int16_t distance;
  Extended extended;
};

inline FileStar fileStar(const SkyStar& s) {
  FileStar f;
  const double a = s.raDeg * kRadiansPerDegree, d = s.decDeg * kRadiansPerDegree;
  f.x = static_cast<float>(kSkyRadius * std::cos(d) * std::cos(a));
  f.y = static_cast<float>(kSkyRadius * std::cos(d) * std::sin(a));
  f.z = static_cast<float>(kSkyRadius * std::sin(d));
  f.magnitudeCode = s.magnitudeCode;
  f.colourCode = s.colourCode;
  f.hd = s.hd;
  f.distance = s.distance;
  return f;
}

class StarFieldTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    OVFontManager::getObject(true);  // the star names and tags draw in the program's fonts
  }
  void TearDown() override {
    CGLStarEngine::resetForTesting();
    OVFontManager::resetForTesting();
    CGLStarGlobeTerravue::useCatalogueFiles({}, {});
    CGLHubbleGSC::useFolder({});
    GLTest::TearDown();
  }

  // Writes the catalogue (cells counted from the positions) and makes the
  // engine over it.
  CGLStarEngine& engineWith(const std::vector<SkyStar>& stars) {
    std::vector<FileStar> records;
    std::vector<int16_t> counts(StarCatalogue::kCells, 0);
    std::vector<uint8_t> ed = {'O', 'V', 'S', 'E', 1, 0};
    for (const SkyStar& s : stars) {
      records.push_back(fileStar(s));
      counts[static_cast<size_t>(StarCatalogue::cellOf(records.back().x, records.back().y, records.back().z))]++;
      ed.insert(ed.end(), s.extended.bytes.begin(), s.extended.bytes.end());
    }
    std::vector<std::pair<int, int16_t>> cellCounts;
    for (int n = 0; n < StarCatalogue::kCells; ++n)
      if (counts[static_cast<size_t>(n)]) cellCounts.push_back({n, counts[static_cast<size_t>(n)]});
    const std::string dir = ovtest::makeTempDir("stars");
    CGLStarGlobeTerravue::useCatalogueFiles(writeFile(dir, "stars.bin", mainFile(cellCounts, records)),
                                            writeFile(dir, "stars.ed", ed));
    CGLStarEngine::resetForTesting();
    return *CGLStarEngine::getObject(true);
  }

  // A view of `fovDeg` aimed at (ra, dec): the scripted viewpoint answers the
  // field of view, the Visual holds the matching matrices.
  Visual& aim(double raDeg, double decDeg, double fovDeg) {
    view->fov = fovDeg * kRadiansPerDegree;
    OVViewpointQueries::registerProvider(view);
    visual = Visual{};
    visual.catalogueModelview = lookAtCatalogueDirection(raDeg * kRadiansPerDegree, decDeg * kRadiansPerDegree);
    matrixPerspectiveD(visual.projection, false, fovDeg * kRadiansPerDegree, 1, 1, 100000);
    return visual;
  }

  // Clears and draws one frame of the engine.
  void drawFrame() {
    clearTo(0, 0, 0, 1);
    CGLStarEngine::getObject(false)->draw(visual);
  }

  // Where a catalogue direction lands on the surface (pixels, y from the top).
  void screenOf(double raDeg, double decDeg, int& x, int& y) {
    const FileStar f = fileStar({raDeg, decDeg});
    double sx = 0, sy = 0, depth = 0;
    projectSkyPointToScreenD(visual.catalogueModelview, visual.projection, f.x, f.y, f.z, sx, sy, depth);
    x = static_cast<int>(std::lround(sx));
    y = kSize - 1 - static_cast<int>(std::lround(sy));
  }

  // Where a catalogue direction is on the screen as a tap would give it
  // (points, y up, not rounded).
  void cursorOf(double raDeg, double decDeg, double& x, double& y) {
    const FileStar f = fileStar({raDeg, decDeg});
    double depth = 0;
    projectSkyPointToScreenD(visual.catalogueModelview, visual.projection, f.x, f.y, f.z, x, y, depth);
  }

  // The summed brightness (r + g + b) and the lit pixels of a square around a point.
  void light(int cx, int cy, int half, double& sum, int& lit) {
    sum = 0;
    lit = 0;
    for (int y = std::max(0, cy - half); y <= std::min(kSize - 1, cy + half); ++y)
      for (int x = std::max(0, cx - half); x <= std::min(kSize - 1, cx + half); ++x) {
        const auto p = pixelAt(x, y);
        sum += p[0] + p[1] + p[2];
        lit += p[0] + p[1] + p[2] > 30;
      }
  }

  std::shared_ptr<ScriptedViewpoint> view = std::make_shared<ScriptedViewpoint>();
  Visual visual{};
};

}  // namespace startest
