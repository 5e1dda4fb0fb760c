// The reference lines and grids: what the owner draws under the flags and
// the camera's frame, the geometry of each layer, and their labels drawn
// from the sheets.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "support/ViewSize.h"
#include "core/OVPrefSettings.h"
#include "layers/CGLCelestialEquator.h"
#include "layers/CGLCelestialGrid.h"
#include "layers/CGLEcliptic.h"
#include "layers/CGLLocalGrid.h"
#include "layers/CGLLocalHorizon.h"
#include "layers/CGLMeridian.h"
#include "layers/CGLReferenceLabels.h"

using namespace layertest;

namespace {

// ------------------------------------------------------------ the owner's gates

struct Drawn {
  std::string layer;
  MATRIXD modelview;
};

class RecordingLayer : public CGLReferenceLayer {
 public:
  RecordingLayer(std::string name, std::vector<Drawn>& log) : m_Name(std::move(name)), m_Log(log) {}
  void draw(const MATRIXD& modelview, const MATRIXD&) override { m_Log.push_back({m_Name, modelview}); }

 private:
  std::string m_Name;
  std::vector<Drawn>& m_Log;
};

class RecordingManager : public CGLMarkerManager {
 public:
  explicit RecordingManager(std::vector<Drawn>& log) : CGLMarkerManager(layers(log)), m_Log(log) {}
  void drawCrosshair() override { m_Log.push_back({"crosshair", {}}); }
  void drawZenithNadir(const MATRIXD& modelview, const MATRIXD&, double) override {
    m_Log.push_back({"zenithNadir", modelview});
  }

 private:
  static Layers layers(std::vector<Drawn>& log) {
    Layers l;
    l.equator = std::make_unique<RecordingLayer>("equator", log);
    l.celestialGrid = std::make_unique<RecordingLayer>("celestialGrid", log);
    l.ecliptic = std::make_unique<RecordingLayer>("ecliptic", log);
    l.horizon = std::make_unique<RecordingLayer>("horizon", log);
    l.meridian = std::make_unique<RecordingLayer>("meridian", log);
    l.localGrid = std::make_unique<RecordingLayer>("localGrid", log);
    return l;
  }
  std::vector<Drawn>& m_Log;
};

MATRIXD scaled(double k) {
  MATRIXD m;
  matrixScaleD(m, k, k, k);
  return m;
}

// A record whose frames are told apart by their matrices.
Visual distinctVisual() {
  Visual v;
  v.celestialModelview = scaled(2);
  v.eclipticModelview = scaled(3);
  v.azElRotation = scaled(4);
  matrixRotateYD(v.cumulativeRotation, 0.7);
  matrixRotateXD(v.diurnal, 0.2);
  v.projection = scaled(5);
  return v;
}

class MarkerManagerGates : public LayerTest {
 protected:
  std::vector<std::string> drawnWith(const Visual& visual) {
    m_Log.clear();
    RecordingManager manager(m_Log);
    manager.draw(&visual);
    std::vector<std::string> names;
    for (const Drawn& d : m_Log) names.push_back(d.layer);
    return names;
  }
  void allOn() {
    for (OVPrefFlag flag :
         {OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid, OVPrefFlag::Meridian,
          OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::Crosshair, OVPrefFlag::ZenithAndNadirMarkers})
      prefs().turnOn(flag);
  }
  std::vector<Drawn> m_Log;
};

TEST_F(MarkerManagerGates, FlagsClearModeAndTheFrameOfReferenceDecide) {
  allOn();
  const Visual visual = distinctVisual();
  using Names = std::vector<std::string>;

  // Local-horizon frame (bound to the ground, chart mode off).
  EXPECT_EQ(drawnWith(visual), (Names{"equator", "celestialGrid", "ecliptic", "horizon", "meridian", "localGrid",
                                      "crosshair", "zenithNadir"}));
  std::map<std::string, const MATRIXD*> expected = {
      {"equator", &visual.celestialModelview}, {"celestialGrid", &visual.celestialModelview},
      {"ecliptic", &visual.eclipticModelview}, {"horizon", &visual.azElRotation},
      {"meridian", &visual.azElRotation},      {"localGrid", &visual.azElRotation},
      {"zenithNadir", &visual.azElRotation}};
  for (const Drawn& d : m_Log)
    if (expected.count(d.layer)) {
      SCOPED_TRACE(d.layer);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(d.modelview.f[i], expected[d.layer]->f[i]);
    }

  // Clear mode: never the grids, the meridian or the crosshair; the horizon
  // and the zenith and nadir keep to their own flags.
  prefs().turnOn(OVPrefFlag::Clear);
  Names clear = drawnWith(visual);
  for (const char* gone : {"celestialGrid", "meridian", "localGrid", "crosshair"})
    EXPECT_EQ(std::count(clear.begin(), clear.end(), gone), 0) << gone;
  for (const char* kept : {"horizon", "zenithNadir"})
    EXPECT_EQ(std::count(clear.begin(), clear.end(), kept), 1) << kept;
  prefs().turnOff(OVPrefFlag::Clear);

  // Chart mode puts the view in the equatorial frame: nothing of the
  // horizon's frame but the zenith and nadir labels.
  prefs().turnOn(OVPrefFlag::ChartMode);
  EXPECT_EQ(drawnWith(visual), (Names{"equator", "celestialGrid", "ecliptic", "crosshair", "zenithNadir"}));
  prefs().turnOff(OVPrefFlag::ChartMode);

  // Each flag off takes its own layer away.
  using enum OVPrefFlag;
  for (auto [flag, layer] : std::vector<std::pair<OVPrefFlag, std::string>>{{CelestialEquator, "equator"},
                                                                            {CelestialGrid, "celestialGrid"},
                                                                            {Ecliptic, "ecliptic"},
                                                                            {Horizon, "horizon"},
                                                                            {Meridian, "meridian"},
                                                                            {SkyGrid, "localGrid"},
                                                                            {Crosshair, "crosshair"},
                                                                            {ZenithAndNadirMarkers, "zenithNadir"}}) {
    prefs().turnOff(flag);
    Names names = drawnWith(visual);
    EXPECT_EQ(std::count(names.begin(), names.end(), layer), 0) << layer;
    EXPECT_EQ(names.size(), 7u) << layer;
    prefs().turnOn(flag);
  }
}

TEST_F(MarkerManagerGates, InSpaceflightTheEclipticTurnsWithTheViewRotation) {
  // Stored preferences that let the ecliptic show in spaceflight.
  OVPrefSettings::getObject("notAllowedInSpaceflight")->save();
  OVPrefs::resetForTesting();
  allOn();
  vm().setViewpointIdiom(0, OVViewpointNew::kFreeflight);
  ASSERT_TRUE(prefs().isOn(OVPrefFlag::Ecliptic));
  const Visual visual = distinctVisual();
  drawnWith(visual);
  const MATRIXD expected = times(visual.cumulativeRotation, visual.diurnal);
  bool drawn = false;
  for (const Drawn& d : m_Log)
    if (d.layer == "ecliptic") {
      drawn = true;
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(d.modelview.f[i], expected.f[i], 1e-15);
      EXPECT_NE(d.modelview.f[5], visual.eclipticModelview.f[5]);
    }
  EXPECT_TRUE(drawn);
}

// ---------------------------------------------------------------- geometry

// The points a line layer uploaded, read back from its buffer.
std::vector<float> pointsOf(const CGLOutlineMarker& marker) {
  uint32_t vao = 0, vbo = 0;
  marker.getVAO(vao, vbo);
  const int n = marker.getPointCount();
  std::vector<float> points(static_cast<size_t>(n) * 3);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, n * 12, GL_MAP_READ_BIT);
  if (mapped) std::memcpy(points.data(), mapped, points.size() * sizeof(float));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return points;
}

class ReferenceLayers : public LayerTest {};

TEST_F(ReferenceLayers, LinesHaveTheirPointCountsAndTheEclipticItsMonthDots) {
  CGLCelestialEquator equator;
  CGLEcliptic ecliptic;
  CGLCelestialGrid grid;
  CGLLocalHorizon horizon;
  CGLMeridian meridian;
  CGLLocalGrid local;
  const std::pair<const CGLOutlineMarker*, int> counts[] = {
      {&equator, 25},
      {&ecliptic, 13},
      {&grid.layerOutlines(), 803},
      {&grid.fineLayerOutlines(), 2555},
      {&grid.sliceOutlines(), 1332},
      {&grid.fineSliceOutlines(), 444},
      {&horizon, 92},
      {&meridian, 91},
      {&local.layerOutlines(), 803},
      {&local.fineLayerOutlines(), 2555},
      {&local.sliceOutlines(), 222},
      {&local.fineSliceOutlines(), 1332},
  };
  for (auto [marker, n] : counts) {
    EXPECT_EQ(marker->getPointCount(), n);
    EXPECT_NE(marker->getShaderHandle(), 0u);
  }

  const double dots[13] = {282.5, 314.1, 342.3, 13.2, 42.6, 72.5, 101.1, 130.75, 160.5, 189.75, 220.5, 250.75, 282.5};
  const std::vector<float> points = pointsOf(ecliptic);
  for (int k = 0; k < 13; ++k) {
    double lon, lat;
    lonLatOf(points[3 * k], points[3 * k + 1], points[3 * k + 2], lon, lat);
    EXPECT_NEAR(lon, dots[k], 1e-3) << k;
    EXPECT_NEAR(lat, 0, 1e-6);
    EXPECT_NEAR(std::hypot(points[3 * k], points[3 * k + 1], points[3 * k + 2]), 20000, 0.01);
  }
  // The meridian runs from north up over the zenith and back.
  const std::vector<float> m = pointsOf(meridian);
  EXPECT_NEAR(m[0], 20000, 0.01);
  EXPECT_NEAR(m[3 * 45 + 0], -20000, 0.01);  // 180 degrees on: the south point
  EXPECT_NEAR(m[3 * 90 + 0], 20000, 0.01);
}

// Size in degrees of a label quad: longitude and latitude spans of its corners.
void spanOf(const CGLLabelRecord& label, double& width, double& height) {
  const float* v = label.texture->getSquareVertexData();
  double lon[4], lat[4];
  for (int i = 0; i < 4; ++i) lonLatOf(v[8 * i], v[8 * i + 1], v[8 * i + 2], lon[i], lat[i]);
  width = lon[0] - lon[2];
  if (width < 0) width += 360;
  height = lat[1] - lat[0];
}

TEST_F(ReferenceLayers, DeclinationAndElevationLabelsWidenTowardsThePoles) {
  CGLCelestialGrid grid;
  CGLLocalGrid local;
  struct Case {
    int row;  // 0 is -75 degrees
    double width, height;
  } cases[] = {{10, 16, 1.5}, {0, 16, 1.5}, {8, 5.6, 1.9}, {7, 5, 2}, {6, 4, 2}, {9, 8, 1.7}, {5, 4, 2}};
  for (const Case& c : cases)
    for (int set = 0; set < 4; ++set) {
      SCOPED_TRACE(testing::Message() << "row " << c.row << " set " << set);
      double w, h;
      spanOf(grid.declinationLabels()[11 * set + c.row], w, h);
      EXPECT_NEAR(w, c.width, 1e-3);
      EXPECT_NEAR(h, c.height, 1e-3);
      spanOf(local.elevationLabels()[11 * set + c.row], w, h);
      EXPECT_NEAR(w, c.width, 1e-3);
      EXPECT_NEAR(h, c.height, 1e-3);
    }
}

TEST_F(ReferenceLayers, CompassLabelsStandFiveDegreesUpWhereTheViewTurnsForThem) {
  CGLLocalHorizon horizon;
  const auto& labels = horizon.cardinalPoints().getLabels();
  ASSERT_EQ(labels.size(), 8u);
  const char* names[8] = {"North", "NW", "West", "SW", "South", "SE", "East", "NE"};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(labels[k]->getText(), names[k]);
    double p[3], lon, lat;
    labels[k]->getWorldPosition(p[0], p[1], p[2]);
    lonLatOf(p[0], p[1], p[2], lon, lat);
    EXPECT_NEAR(lat, 5, 1e-9);
    // The view aimed at the label's azimuth and 5 degrees up has it in the middle.
    Visual visual;
    const double azimuth = std::fmod(360 - lon, 360);
    EXPECT_NEAR(azimuth, 45.0 * ((8 - k) % 8), 1e-9);
    aimAzEl(visual, azimuth, 5, 30);
    double x, y;
    ASSERT_TRUE(project(visual.azElRotation, visual.projection, p, x, y));
    EXPECT_NEAR(x, kSize / 2.0, 0.2);
    EXPECT_NEAR(y, kSize / 2.0, 0.2);
  }
}

// ----------------------------------------------------------------- labels

// A sheet of strips at the hour fraction: red 10 (k + 1) in strip k, green
// in the left half, blue in the upper half of each strip; nearest filtering.
GLuint fixtureSheet() {
  constexpr int kW = 32, kH = 1024;
  std::vector<uint8_t> pixels(kW * kH * 4);
  for (int y = 0; y < kH; ++y) {
    const double t = (y + 0.5) / kH;
    const int strip = static_cast<int>(t / CGLReferenceLabels::kHourStrip);
    const bool upper = t - strip * CGLReferenceLabels::kHourStrip < CGLReferenceLabels::kHourStrip / 2;
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * kW + x) * 4];
      p[0] = static_cast<uint8_t>(std::min(255, 10 * (strip + 1)));
      p[1] = x < kW / 2 ? 255 : 0;
      p[2] = upper ? 255 : 0;
      p[3] = 255;
    }
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return name;
}

// Draws hour label k of the equator alone, straight ahead, with the fixture sheet.
void drawHourLabel(CGLCelestialEquator& equator, int k, GLuint sheet) {
  const CGLLabelRecord& label = equator.hourLabels()[k];
  label.texture->setColor(1, 1, 1, 1);
  label.texture->setMaxIntensity(1);
  label.texture->draw(lookAt(label.eLongCenter, label.eLatCenter), perspective(8), static_cast<int32_t>(sheet));
}

TEST_F(ReferenceLayers, HourLabelsShowTheirStripUprightAndTurnedForTheSouth) {
  CGLCelestialEquator equator;
  const GLuint sheet = fixtureSheet();
  // The label is 2.5 x 2 degrees in an 8-degree view: about 20 x 16 pixels
  // around the centre. Upper left and lower right of its middle:
  const int left = kSize / 2 - 5, right = kSize / 2 + 5, up = kSize / 2 - 4, down = kSize / 2 + 4;
  for (int k : {0, 7, 23}) {
    SCOPED_TRACE(k);
    clearTo(0, 0, 0, 1);
    drawHourLabel(equator, k, sheet);
    EXPECT_PIXEL_NEAR(pixelAt(left, up), 10 * (k + 1), 255, 255, 255, 1);
    EXPECT_PIXEL_NEAR(pixelAt(right, down), 10 * (k + 1), 0, 0, 255, 1);
  }

  // South of the equator with chart mode off, the next draw turns them.
  placeAt(-30, 150, 1.0f);
  equator.draw(lookAt(0, 0), perspective(60));
  for (int k : {0, 7, 23}) {
    SCOPED_TRACE(k);
    clearTo(0, 0, 0, 1);
    drawHourLabel(equator, k, sheet);
    EXPECT_PIXEL_NEAR(pixelAt(left, up), 10 * (k + 1), 0, 0, 255, 1);
    EXPECT_PIXEL_NEAR(pixelAt(right, down), 10 * (k + 1), 255, 255, 255, 1);
  }
  // Chart mode reads for a northern observer again.
  prefs().turnOn(OVPrefFlag::ChartMode);
  equator.draw(lookAt(0, 0), perspective(60));
  clearTo(0, 0, 0, 1);
  drawHourLabel(equator, 3, sheet);
  EXPECT_PIXEL_NEAR(pixelAt(left, up), 40, 255, 255, 255, 1);
  glDeleteTextures(1, &sheet);
}

// The azimuth labels under the horizon read with the zenith up at a southern
// place as at a northern one (they were turned half a turn in the south,
// with the sky's grids).
TEST_F(ReferenceLayers, AzimuthLabelsReadUprightAtNorthernAndSouthernPlaces) {
  CGLLocalGrid grid;
  const GLuint sheet = fixtureSheet();
  const int left = kSize / 2 - 5, right = kSize / 2 + 5, up = kSize / 2 - 4, down = kSize / 2 + 4;
  struct Place {
    const char* name;
    double latitude, longitude;
  } places[] = {{"Greenwich", 51.48, 0}, {"Cape Town", -33.9, 18.4}, {"Sydney", -33.87, 151.21}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    placeAt(place.latitude, place.longitude, 1.0f);
    grid.draw(lookAt(0, 0), perspective(60));  // the grid follows the place on its next draw
    for (int k : {0, 6, 12, 18}) {
      SCOPED_TRACE(k);
      const CGLLabelRecord& label = grid.azimuthLabels()[k];
      label.texture->setColor(1, 1, 1, 1);
      label.texture->setMaxIntensity(1);
      clearTo(0, 0, 0, 1);
      label.texture->draw(lookAt(label.eLongCenter, label.eLatCenter), perspective(8), static_cast<int32_t>(sheet));
      // The strip's upper left at the label's upper left: upright.
      EXPECT_PIXEL_NEAR(pixelAt(left, up), 10 * (k + 1), 255, 255, 255, 1);
      EXPECT_PIXEL_NEAR(pixelAt(right, down), 10 * (k + 1), 0, 0, 255, 1);
    }
  }
  glDeleteTextures(1, &sheet);
}

TEST_F(ReferenceLayers, TheEquatorDrawsItsLineAndLabelsAndFadesWhenZoomedIn) {
  CGLCelestialEquator equator;
  Visual visual;
  prefs().turnOn(OVPrefFlag::ChartMode);  // the equatorial frame: the equator lies across the middle
  vm().setFOV(0, 2, 30);
  const MATRIXD view = lookAt(100, 0);
  clearTo(0, 0, 0, 1);
  equator.draw(view, perspective(30));
  // The line in theme colour 11 (0, 0.4, 0.6) across the middle row.
  EXPECT_PIXEL_NEAR(pixelAt(5, kSize / 2), 0, 102, 153, 255, 3);
  EXPECT_PIXEL_NEAR(pixelAt(5, 5), 0, 0, 0, 255, 0);
  GLint vao = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(vao, 0);

  // At 5 degrees the line and its labels are gone.
  vm().setFOV(0, 2, 5);
  clearTo(0, 0, 0, 1);
  equator.draw(lookAt(90, 0), perspective(5));
  EXPECT_EQ(brightness(), 0);
}

TEST_F(ReferenceLayers, ALineOffAtStartIsBuiltWhenTurnedOnAndDraws) {
  const OVPrefFlag lines[] = {OVPrefFlag::Ecliptic,
                              OVPrefFlag::CelestialEquator,
                              OVPrefFlag::SkyGrid,
                              OVPrefFlag::Meridian,
                              OVPrefFlag::Horizon,
                              OVPrefFlag::CelestialGrid,
                              OVPrefFlag::ZenithAndNadirMarkers};
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    const int w = size.width(), h = size.height();
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    CGLMarkerManager::resetForTesting();
    for (OVPrefFlag flag : lines) prefs().turnOff(flag);
    prefs().turnOn(OVPrefFlag::Horizon);
    // At the summer solstice point, which lies on the ecliptic.
    Visual visual;
    vm().setFOV(0, 2, 60);
    vm().aimAtRADec(nullptr, 0, J2000RaDec{90 * kRadiansPerDegree, 23.44 * kRadiansPerDegree}, 60 * kRadiansPerDegree,
                    false, false);
    m_Builder.buildVisual(visual, 0, 1, 0, w, h);
    CGLMarkerManager& manager = *CGLMarkerManager::getObject(true);
    clearTo(0, 0, 0, 1);
    manager.draw(&visual);
    // The frame made what it drew and nothing of what is off.
    EXPECT_TRUE(manager.layers().horizon);
    EXPECT_FALSE(manager.layers().ecliptic);
    EXPECT_FALSE(manager.layers().celestialGrid);
    EXPECT_FALSE(manager.layers().meridian);
    EXPECT_FALSE(manager.layers().equator);
    EXPECT_FALSE(manager.layers().localGrid);

    prefs().turnOff(OVPrefFlag::Horizon);
    prefs().turnOn(OVPrefFlag::Ecliptic);
    clearTo(0, 0, 0, 1);
    manager.draw(&visual);
    ASSERT_TRUE(manager.layers().ecliptic);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, surface()->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The violet line through the middle of the view.
    int violet = 0, nearMiddle = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        if (p[2] - p[1] > 40) {
          ++violet;
          if (std::abs(x - w / 2) < 20 && std::abs(y - h / 2) < 20) ++nearMiddle;
        }
      }
    EXPECT_GT(violet, std::min(w, h) / 2);
    EXPECT_GT(nearMiddle, 0);
  }
}

TEST_F(ReferenceLayers, TheCrosshairSitsInTheMiddleOfTheView) {
  for (OVPrefFlag flag : {OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid, OVPrefFlag::Meridian,
                          OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::ZenithAndNadirMarkers})
    prefs().turnOff(flag);
  prefs().turnOn(OVPrefFlag::Crosshair);
  Visual visual;
  aimAzEl(visual, 0, 30, 60);
  clearTo(0, 0, 0, 1);
  CGLMarkerManager::getObject(true)->draw(&visual);
  const std::vector<uint8_t> f = frame();
  int left = kSize, right = -1, top = kSize, bottom = -1;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (f[(static_cast<size_t>(y) * kSize + x) * 4] > 20) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_LE(left, right) << "nothing drawn";
  EXPECT_NEAR((left + right + 1) / 2.0, kSize / 2.0, 1);
  EXPECT_NEAR((top + bottom + 1) / 2.0, kSize / 2.0, 1);
  EXPECT_GT(right - left, 30);
}

}  // namespace
