// The star field's numbers: the dimmest magnitude and the point scale by
// field of view and settings, the tag scale, the colour classes, the size
// table and the box of cells around a view.

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Units.h"
#include "core/CoreFixture.h"
#include "layers/CGLStarGlobeTerravue.h"

namespace {

using G = CGLStarGlobeTerravue;

class StarFieldNumbers : public CoreTest {
 protected:
  void viewOf(double fovDeg) {
    view->fov = fovDeg * kRadiansPerDegree;
    OVViewpointQueries::registerProvider(view);
  }
  std::shared_ptr<ScriptedViewpoint> view = std::make_shared<ScriptedViewpoint>();
};

TEST_F(StarFieldNumbers, DimmestMagnitudeByFieldOfView) {
  struct Case {
    double fovDeg;
    float limit;  // the limiting-magnitude setting; 100 automatic
    float dimmest;
  } cases[] = {{60, 100, 7}, {57, 100, 7}, {31, 100, 9.25f}, {5, 100, 11.5f}, {60, 5, 5}, {5, 5, 5}, {5, 9, 9}};
  for (const Case& c : cases) {
    prefs().setStarLimitingMagnitude(c.limit);
    viewOf(c.fovDeg);
    EXPECT_NEAR(G::getDimmestMagnitude(), c.dimmest, 1e-4) << c.fovDeg << " " << c.limit;
  }
}

TEST_F(StarFieldNumbers, PointScaleFromLimitFieldOfViewAndRenderScale) {
  struct Case {
    bool tablet;
    int renderScale;
    float limit;
    double fovDeg;
    float scale;
  } cases[] = {
      {true, 2, 100, 20, 1.3f},         // D = 1
      {true, 0, 100, 40, 0.5f * 0.5f},  // D = 0.5
      {true, 3, 100, 20, 1.8f},           {false, 3, 100, 20, 1.75f},
      {false, 0, 100, 100, 1.1f * 0.25f},  // D floors at 0.25
      {false, 1, 100, 2, 1.3f * 2.5f},     // and tops at 2.5
      {true, 2, 5, 20, 1.3f * 5 / 7},      // L = 5 / 7
  };
  for (const Case& c : cases) {
    freshStart(c.tablet ? ov::Device::Idiom::Tablet : ov::Device::Idiom::Phone, 2.0f);
    prefs().setStarRenderScale(c.renderScale);
    prefs().setStarLimitingMagnitude(c.limit);
    viewOf(c.fovDeg);
    EXPECT_NEAR(G::getStarScale(), c.scale, 1e-5) << c.tablet << " " << c.renderScale << " " << c.fovDeg;
  }
  // A setting beyond the table keeps the factor last used.
  prefs().setStarRenderScale(4);
  EXPECT_NEAR(G::getStarScale(), 1.3f * 5 / 7, 1e-5);
  // No viewpoint: 1.
  view->exists = false;
  EXPECT_EQ(G::getStarScale(), 1.0f);
}

TEST_F(StarFieldNumbers, TagScaleAndAlpha) {
  struct Case {
    bool tablet;
    float m;
    double fovDeg;
    bool tagged;
    float scale, alpha;
  } cases[] = {
      {true, 0, 20, true, 0.7f, 1},       // magnitude 0: the largest tag, no infinity
      {true, -1.44f, 20, true, 0.7f, 1},  // brighter than 0: the same, not hidden
      {true, 3, 20, true, 0.6f, 1},
      {true, 6.5f, 10, false, 0, 0},  // the faint branch at exactly 6.5: a <= 0
      {true, 6.5f, 5, true, 0.461538f, 1},
      {true, 8, 2, true, 0.7f, 1},
      {true, 9, 5, true, 0.333333f, 0.791667f},
      {true, 9, 8, false, 0, 0},
      {true, 8, 7.5, true, 0.25f, 0.636364f},  // small tags fade
      {false, 8, 7.5, true, 0.2f, 0},
  };
  for (const Case& c : cases) {
    freshStart(c.tablet ? ov::Device::Idiom::Tablet : ov::Device::Idiom::Phone, 2.0f);
    float scale = 0, alpha = 0;
    const bool tagged = G::getStarTagScale(c.m, static_cast<float>(c.fovDeg * kRadiansPerDegree), scale, alpha);
    EXPECT_EQ(tagged, c.tagged) << c.m << " at " << c.fovDeg;
    if (!c.tagged || !tagged) continue;
    EXPECT_NEAR(scale, c.scale, 1e-4) << c.m << " at " << c.fovDeg;
    EXPECT_NEAR(alpha, c.alpha, 1e-4) << c.m << " at " << c.fovDeg;
  }
}

TEST_F(StarFieldNumbers, ColourClassesAndSizeTable) {
  const struct {
    uint8_t code;
    int colourClass;
  } classes[] = {{0, 5}, {30, 0}, {255, 0}, {27, 1}, {26, 2}, {20, 3}, {14, 4}, {12, 5}};
  for (const auto& c : classes) EXPECT_EQ(G::colourClass(c.code), c.colourClass) << int(c.code);
  const struct {
    int code;
    float size;
  } sizes[] = {{0, 1.0f}, {6, 0.949618f}, {80, 0.328244f}, {107, 0.101527f}, {108, 0.1f}, {130, 0.1f}, {158, 0.1f}};
  for (const auto& s : sizes) EXPECT_NEAR(G::sizeOfCode(s.code), s.size, 1e-5) << s.code;
}

TEST_F(StarFieldNumbers, CellBoxAroundTheView) {
  const double r = 23936;
  struct Case {
    const char* name;
    double centre[3];
    double fovDeg;
    int64_t first[3], last[3];
  } cases[] = {
      {"RA 0, Dec 0 at 20 degrees", {r, 0, 0}, 20, {7, 3, 3}, {8, 5, 5}},
      // The margin is 1280 up to 30 degrees and 2560 beyond: the upper y
      // edge, 3000 before the margin, reaches cell 5 only with the larger.
      {"30 degrees", {std::sqrt(r * r - 3413.6 * 3413.6), -3413.6, 0}, 30, {7, 2, 3}, {8, 4, 5}},
      {"30.01 degrees", {std::sqrt(r * r - 3413.6 * 3413.6), -3413.6, 0}, 30.01, {6, 2, 3}, {9, 5, 5}},
      // 2560 up to 70 degrees, 3840 beyond: an edge at 2000.
      {"70 degrees", {std::sqrt(r * r - 14760.3 * 14760.3), -14760.3, 0}, 70, {4, 0, 1}, {9, 4, 7}},
      {"70.01 degrees", {std::sqrt(r * r - 14760.3 * 14760.3), -14760.3, 0}, 70.01, {4, 0, 0}, {9, 5, 8}},
      {"the whole sky", {0, 0, r}, 180, {0, 0, 0}, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    const G::Limits_str box = G::cellBox(c.centre, c.fovDeg * kRadiansPerDegree);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(box.first[k], c.first[k]) << c.name << " axis " << k;
      EXPECT_EQ(box.last[k], c.last[k]) << c.name << " axis " << k;
    }
  }
}

}  // namespace
