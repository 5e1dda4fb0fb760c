// The telescope-array overlays: a picture anchored on the sky (size, place,
// behind the viewer) and labelled outlines (lines, names beside them, the
// Clear fade), all in the frame the two share, checked against the sky's
// own celestial matrices.

#include <GLES3/gl3.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "LayerFixture.h"
#include "astro/OVAstroTransforms.h"
#include "astro/OVUtilsAngle.h"
#include "gfx/CGLOpenGLAdapters.h"
#include "layers/CGLOutlineNew.h"
#include "layers/CGLSkyImage.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"

namespace {

struct Box {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1, count = 0, maxRed = 0;
};

class OverlaysTest : public layertest::LayerTest {
 protected:
  // The view at azimuth 180, elevation 40 with a field of view; the adapter
  // gets the sky's ecliptic model-view and projection, as the caller loads
  // them. Answers the right ascension and declination at the centre.
  void view(double fovDeg, double& ra, double& dec) {
    aimAzEl(m_Visual, 180, 40, fovDeg);
    MATRIX mv, p;
    matrixFromD(mv, m_Visual.eclipticModelview);
    matrixFromD(p, m_Visual.projection);
    CGLOpenGLAdapters::getObject().loadCurrentMatrices(mv, p);
    OVUtilsAngle::getRADec(180 * kRadiansPerDegree, 40 * kRadiansPerDegree, ra, dec, getSkyLST(),
                           currentObserver().latitude);
  }

  // Where the sky's own celestial matrices put a direction (points from the lower left).
  void skyPoint(double ra, double dec, float& x, float& y) {
    double px, py, pz;
    sphericalToXYZ(px, py, pz, ra, dec, 23936);
    float depth = 0;
    projectToScreen(m_Visual.celestialModelview, m_Visual.projection, static_cast<float>(px), static_cast<float>(py),
                    static_cast<float>(pz), x, y, depth);
  }

  // Lit pixels (rows from the bottom, like screen points).
  Box lit(int threshold = 20) {
    Box b;
    const std::vector<uint8_t> f = frame();
    for (int row = 0; row < kSize; ++row)
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* p = &f[(static_cast<size_t>(row) * kSize + x) * 4];
        if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold) continue;
        const int y = kSize - 1 - row;
        b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
        b.maxRed = std::max<int>(b.maxRed, p[0]);
        ++b.count;
      }
    return b;
  }

  std::string squarePicture() {
    const std::string path = ovtest::makeTempDir("overlay") + "/square32.png";
    const std::vector<uint8_t> png = ovtest::encodePNG(32, 32, 255);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    return path;
  }

  Visual m_Visual;
};

}  // namespace

TEST(OverlayNames, ScaleWithTheFieldOfView) {
  const std::pair<double, double> cases[] = {{30, 1},    {45, 1},     {60, 0.75}, {90, 0.5},
                                             {91, 0.65}, {120, 0.65}, {170, 0.65}};
  for (auto [fov, scale] : cases) EXPECT_DOUBLE_EQ(CGLOutlineNew::labelScale(fov), scale) << fov;
}

TEST_F(OverlaysTest, APictureCoversItsSizeTimesTheScaleAroundItsAnchor) {
  double ra = 0, dec = 0;
  view(30, ra, dec);
  // 3 degrees left and 2 up of the centre (about 6 and 4 points).
  const double anchorRA = ra + 3 * kRadiansPerDegree, anchorDec = dec + 2 * kRadiansPerDegree;
  float wantX = 0, wantY = 0;
  skyPoint(anchorRA, anchorDec, wantX, wantY);
  CGLSkyImage image(squarePicture());
  ASSERT_TRUE(image.hasPicture());
  image.setRADec(anchorRA, anchorDec);
  image.setRed(1, 1, 1, 1);
  for (float scale : {1.0f, 0.5f}) {
    clearTo(0, 0, 0, 1);
    image.executeWithScale(scale);
    float x = 0, y = 0;
    image.getScreenLocation(x, y);
    EXPECT_NEAR(x, wantX, 0.5) << "the frame of the sky's celestial matrices";
    EXPECT_NEAR(y, wantY, 0.5);
    const Box b = lit();
    const double half = 16 * scale;
    EXPECT_NEAR(b.minX, x - half, 1.01) << scale;
    EXPECT_NEAR(b.maxX + 1, x + half, 1.01) << scale;
    EXPECT_NEAR(b.minY, y - half, 1.01) << scale;
    EXPECT_NEAR(b.maxY + 1, y + half, 1.01) << scale;
  }
  // Scale 2 (64 x 64) anchored at the centre covers the whole surface.
  image.setRADec(ra, dec);
  clearTo(0, 0, 0, 1);
  image.executeWithScale(2);
  EXPECT_EQ(lit().count, kSize * kSize);
}

TEST_F(OverlaysTest, APictureBehindTheViewerIsNotDrawnButItsPlaceIsUpdated) {
  double ra = 0, dec = 0;
  view(30, ra, dec);
  CGLSkyImage image(squarePicture());
  image.setRed(1, 1, 1, 1);
  image.setRADec(ra, dec);
  image.executeWithScale(1);
  float x0 = 0, y0 = 0;
  image.getScreenLocation(x0, y0);
  image.setRADec(ra + M_PI + 0.3, 0.2 - dec);  // not the antipode, which projects onto the front point
  clearTo(0, 0, 0, 1);
  image.executeWithScale(1);
  EXPECT_EQ(lit().count, 0);
  float x1 = 0, y1 = 0;
  image.getScreenLocation(x1, y1);
  EXPECT_TRUE(x1 != x0 || y1 != y0);
}

TEST_F(OverlaysTest, OutlinesAndTheirNamesShareTheFrameAndFadeWithClear) {
  double ra = 0, dec = 0;
  view(30, ra, dec);
  // A square 6 degrees across around the centre, red from its own colour;
  // its name anchored at the square's upper left corner, 3 points right.
  const double raH = ra / kRadiansPerDegree / 15, decD = dec / kRadiansPerDegree, d = 3;
  ov::Array corners;
  for (auto [dra, ddec] : {std::pair{-d, -d}, {-d, d}, {d, d}, {d, -d}, {-d, -d}})
    corners.push_back(ov::Dict{{"ra", raH + dra / 15 / std::cos(dec)}, {"dec", decD + ddec}});
  const double nameRA = raH + d / 15 / std::cos(dec), nameDec = decD + d;
  ov::Dict entry{{"name", "Kepler"},       {"name_ra", nameRA},  {"name_dec", nameDec},
                 {"coordinates", corners}, {"label_xoffset", 3}, {"color_main", ov::Array{1.0, 0.0, 0.0, 1.0}}};
  CGLOutlineNew outlines{ov::Value(ov::Array{entry, ov::Dict{{"name", ""}}}), -1, 0, 0, 0};
  ASSERT_EQ(outlines.entries().size(), 2u);

  prefs().turnOff(OVPrefFlag::Clear);
  ov::Dict unnamed = entry;
  unnamed["name"] = "";
  CGLOutlineNew linesOnly{ov::Value(ov::Array{unnamed}), -1, 0, 0, 0};
  clearTo(0, 0, 0, 1);
  linesOnly.draw();
  const Box lines = lit();
  // The square's lines lie around the centre, where the sky's matrices put it.
  float cx = 0, cy = 0;
  skyPoint(ra, dec, cx, cy);
  EXPECT_NEAR((lines.minX + lines.maxX + 1) / 2.0, cx, 1.5);
  EXPECT_GT(lines.maxRed, 200);
  clearTo(0, 0, 0, 1);
  outlines.draw();
  // The name lands beside the corner it is anchored at: the corner's place
  // in the sky's matrices, 3 points right.
  float nx = 0, ny = 0;
  skyPoint(nameRA * 15 * kRadiansPerDegree, nameDec * kRadiansPerDegree, nx, ny);
  ASSERT_GE(outlines.lastNamePlaces()[0].first, 0);
  EXPECT_NEAR(outlines.lastNamePlaces()[0].first, nx + 3, 0.75);
  EXPECT_NEAR(outlines.lastNamePlaces()[0].second, ny, 0.75);
  EXPECT_NEAR(nx, lines.minX, 1.5) << "the corner (larger RA) is the outline's left edge";
  {
    // The name's pixels: right of and above the anchor, on the text's rows.
    const std::vector<uint8_t> f = frame();
    int named = 0;
    for (int row = 0; row < kSize; ++row)
      for (int x = static_cast<int>(nx) + 4; x < kSize; ++x) {
        const int y = kSize - 1 - row;
        if (y < ny + 1) continue;
        const uint8_t* p = &f[(static_cast<size_t>(row) * kSize + x) * 4];
        if (p[0] > 60) ++named;
      }
    EXPECT_GT(named, 10) << "the name shows";
  }
  // With Clear on, lines and names at 0.3 of their strength.
  prefs().turnOn(OVPrefFlag::Clear);
  clearTo(0, 0, 0, 1);
  outlines.draw();
  EXPECT_NEAR(lit(5).maxRed, 0.3 * lines.maxRed, 0.05 * lines.maxRed);
}
