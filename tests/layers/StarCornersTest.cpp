// Wide and tall windows keep the stars in their corners. Views of the
// shipped catalogue built through the camera's own matrices at 1024 x 768
// and 768 x 1024, in random directions, with the rolls the horizon frame
// gives at random places and times, and fields of 1 to 90 degrees: every
// star brighter than the limit whose projection falls on the screen is in
// the ranges the star field submits, and every deep-star segment under a
// screen point is among those drawn.

#include <random>

#include "LayerFixture.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/CGLStarEngine.h"
#include "layers/StarLayerSupport.h"
#include "support/ViewSize.h"

namespace {

using namespace layertest;

// 46 Leonis Minoris (HIP 53229), J2000, degrees; V 3.79.
constexpr double k46LMi[2] = {163.32793, 34.21487};

class StarCorners : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    for (OVPrefFlag f : {OVPrefFlag::StarNames, OVPrefFlag::StarTags, OVPrefFlag::Asterisms, OVPrefFlag::NightVision})
      prefs().turnOff(f);
    prefs().turnOn(OVPrefFlag::DeepStars);
  }
  void TearDown() override {
    CGLStarEngine::resetForTesting();
    CGLHubbleGSC::resetForTesting();
    LayerTest::TearDown();
  }

  // Draws the stars of a view built for the window; answers it.
  Visual drawView(const ovtest::ViewSize& size) {
    Visual visual;
    m_Builder.buildVisual(visual, 0, 1, 0, size.width(), size.height());
    glClear(GL_COLOR_BUFFER_BIT);
    CGLStarEngine::getObject(true)->draw(visual);
    return visual;
  }

  // The catalogue's stars on the screen brighter than the limit that the
  // last draw left out, by name ("index m x,y").
  std::vector<std::string> missedStars(const Visual& visual, const ovtest::ViewSize& size) {
    const CGLStarGlobeTerravue* globe = CGLStarEngine::getObject(false)->engine().getStarGlobe();
    const float limit = CGLStarGlobeTerravue::getDimmestMagnitude();
    std::vector<std::string> missed;
    const auto& stars = globe->catalogue().stars();
    for (uint32_t i = 0; i < stars.size(); ++i) {
      const StarRecord& s = stars[i];
      if (s.magnitude() >= limit) continue;
      const double p[3] = {s.x, s.z, -s.y};
      double eye[4], clip[4];
      const double in[4] = {p[0], p[1], p[2], 1};
      matrixTransformVectorD(eye, in, visual.catalogueModelview);
      matrixTransformVectorD(clip, eye, visual.projection);
      if (clip[3] <= 0) continue;
      const double x = (clip[0] / clip[3] + 1) / 2 * size.width(), y = (1 - clip[1] / clip[3]) / 2 * size.height();
      if (x < 0 || x > size.width() || y < 0 || y > size.height()) continue;
      if (!globe->lastDrawSubmitted(i))
        missed.push_back(std::to_string(i) + " m" + std::to_string(s.magnitude()) + " at " +
                         std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    return missed;
  }

  // Screen points every 16 pixels, the edges and corners included, whose
  // deep-star segment the last draw did not visit.
  int missedSegments(const Visual& visual, const ovtest::ViewSize& size) {
    CGLHubbleGSC* deep = CGLStarEngine::getObject(false)->engine().deepStars();
    if (!deep) return -1;
    GuideStarIndex& index = deep->index();
    const auto& seen = index.visibleSegments();
    const MATRIXD& p = visual.projection;
    const double a = p.f[0], b = p.f[4], c = p.f[1], d = p.f[5], det = a * d - b * c;
    int missed = 0;
    auto every16 = [](int n) {
      std::vector<int> v;
      for (int i = 0; i < n; i += 16) v.push_back(i);
      v.push_back(n);
      return v;
    };
    for (int sy : every16(size.height())) {
      for (int sx : every16(size.width())) {
        const double nx = 2.0 * sx / size.width() - 1, ny = 1 - 2.0 * sy / size.height();
        // The eye direction under the point, back through the rotation.
        const double e[3] = {(d * nx - b * ny) / det, (-c * nx + a * ny) / det, -1};
        const double* m = visual.catalogueModelview.f;
        const double w[3] = {m[0] * e[0] + m[1] * e[1] + m[2] * e[2], m[4] * e[0] + m[5] * e[1] + m[6] * e[2],
                             m[8] * e[0] + m[9] * e[1] + m[10] * e[2]};
        // Drawing axes (x, z, -y) back to catalogue axes.
        double ra = std::atan2(-w[2], w[0]);
        if (ra < 0) ra += 2 * M_PI;
        const double dec = std::atan2(w[1], std::hypot(w[0], w[2]));
        const int s = index.getSegmentForRADec(ra, dec);
        if (std::find(seen.begin(), seen.end(), s) == seen.end()) ++missed;
      }
    }
    return missed;
  }
};

TEST_F(StarCorners, EveryStarOnTheScreenIsSubmittedInRandomViews) {
  std::mt19937 random(45);
  std::uniform_real_distribution<double> unit(0, 1);
  int views = 0, deepViews = 0;
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    for (int k = 0; k < 40; ++k) {
      // A place and a sidereal time (the roll), a direction, a field from 1
      // to 90 degrees (even in its logarithm).
      placeAt(std::asin(2 * unit(random) - 1) / kRadiansPerDegree, 360 * unit(random) - 180,
              static_cast<float>(2 * M_PI * unit(random)));
      const double ra = 360 * unit(random), dec = std::asin(2 * unit(random) - 1) / kRadiansPerDegree;
      const double fov = std::exp(std::log(90.0) * unit(random));
      SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ": RA " << ra << ", Dec " << dec
                                      << ", field " << fov);
      vm().setFOV(0, 2, fov);
      vm().aimAtRADec(nullptr, 0, J2000RaDec{ra * kRadiansPerDegree, dec * kRadiansPerDegree}, fov * kRadiansPerDegree,
                      false, false);
      const Visual visual = drawView(size);
      const std::vector<std::string> missed = missedStars(visual, size);
      EXPECT_TRUE(missed.empty()) << missed.size() << " stars left out, the first " << missed.front();
      ++views;
      if (fov < 12) {
        EXPECT_EQ(missedSegments(visual, size), 0) << "deep-star segments under the screen left out";
        ++deepViews;
      }
    }
  }
  EXPECT_EQ(views, 80);
  EXPECT_GT(deepViews, 20);
}

TEST_F(StarCorners, FortySixLeonisMinorisNearTheSideOfAWideWindow) {
  // At 27.7 degrees in 1024 x 768 the screen reaches 18.2 degrees to each
  // side: the star stands 14 to 18 degrees left or right of the centre.
  ovtest::ViewSize size(*surface(), ovtest::kLandscape);
  prefs().turnOn(OVPrefFlag::ChartMode);  // north up: the offsets are along the screen's width
  for (double fov : {27.7, 30.5}) {
    for (double side : {-18.0, -16.0, -14.0, 14.0, 16.0, 18.0}) {
      SCOPED_TRACE(testing::Message() << "field " << fov << ", " << side << " degrees aside");
      const double ra = k46LMi[0] - side / std::cos(k46LMi[1] * kRadiansPerDegree);
      vm().setFOV(0, 2, fov);
      vm().aimAtRADec(nullptr, 0, J2000RaDec{ra * kRadiansPerDegree, k46LMi[1] * kRadiansPerDegree},
                      fov * kRadiansPerDegree, false, false);
      const Visual visual = drawView(size);
      const std::vector<std::string> missed = missedStars(visual, size);
      EXPECT_TRUE(missed.empty()) << missed.size() << " stars left out, the first " << missed.front();
    }
  }
}

}  // namespace
