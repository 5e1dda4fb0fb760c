// The harness's routines against their real neighbours: the debug title's
// four forms, the club-event list's payload, the lock both ways, the
// roadster marker, the spaceflight steps and the comet.

#include <gtest/gtest.h>

#include <cmath>

#include "astro/MATRIXD.h"
#include "core/OVNotificationName.h"
#include "devtools/OVTest.h"
#include "layers/OVDelighterManager.h"
#include "skyview/SkyviewFixture.h"
#include "skyview/Visual.h"
#include "support/LogCapture.h"

namespace N = OVNotificationName;

namespace {

class RoutinesTest : public SkyviewTest {
 protected:
  void SetUp() override {
    SkyviewTest::SetUp();
    OVTest::resetForTesting();
    m_Watch.observe({N::setTitleString, N::showNSNList, N::lockedTarget, N::unlockedFromTarget, N::aimRADecl,
                     N::setPrimaryViewpoint},
                    [this](const ov::Notification& n) {
                      notes.push_back({std::string(n.name), n.info()});
                    });
  }
  void TearDown() override {
    m_Watch.reset();
    OVTest::resetForTesting();
    OVDelighterManager::resetForTesting();
    SkyviewTest::TearDown();
  }
  OVTest& harness() { return OVTest::getObject(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : notes) out.push_back(name);
    return out;
  }
  std::vector<std::pair<std::string, ov::Dict>> notes;
  ov::ObserverToken m_Watch;
};

}  // namespace

TEST_F(RoutinesTest, DebugTitleFollowsChartModeAndFreeFlight) {
  struct Case {
    bool chart, freeflight;
    const char* title;
  } cases[] = {{false, false, "Orvane (Local)"},
               {true, false, "Orvane (Chart)"},
               {false, true, "Orvane (Local - Freeflight)"},
               {true, true, "Orvane (Chart - Freeflight)"}};
  for (const Case& c : cases) {
    c.chart ? prefs().turnOn(OVPrefFlag::ChartMode) : prefs().turnOff(OVPrefFlag::ChartMode);
    c.freeflight ? prefs().turnOn(OVPrefFlag::DebugTitle) : prefs().turnOff(OVPrefFlag::DebugTitle);
    notes.clear();
    harness().testSetDebugTitle();
    ASSERT_EQ(names(), std::vector<std::string>{N::setTitleString}) << c.title;
    EXPECT_EQ(ov::getString(notes[0].second, "title").value_or(""), c.title);
  }
}

TEST_F(RoutinesTest, ClubEventListPayloadKeepsTheCallersKeys) {
  ov::Dict info{{"source", "developer"}, {"width", 1}};
  harness().testNSN(info);
  ASSERT_EQ(names(), std::vector<std::string>{N::showNSNList});
  const ov::Dict& sent = notes[0].second;
  for (auto [key, value] : {std::pair{"originX", 100}, {"originY", 100}, {"width", 320}, {"height", 480}}) {
    EXPECT_EQ(ov::getInt(sent, key).value_or(-1), value) << key;
    EXPECT_EQ(ov::getInt(info, key).value_or(-1), value) << key;  // filled into the caller's dictionary too
  }
  EXPECT_EQ(ov::getString(sent, "source").value_or(""), "developer");
}

TEST_F(RoutinesTest, LockLocksOnOrionThenUnlocks) {
  prefs().turnOn(OVPrefFlag::Slew);
  harness().testLock();
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::Slew));  // slewing off
  EXPECT_TRUE(vm().isLockedOnObject(0));
  EXPECT_EQ(vm().getLockedObject(), "Orion");
  // A new lock first lets go of any earlier one.
  ASSERT_EQ(names(), (std::vector<std::string>{N::unlockedFromTarget, N::lockedTarget}));
  // The record's place is text; the lock reads it as radians.
  double ra = 0, dec = 0;
  vm().getLockObject().getObjectPosition(ra, dec);
  EXPECT_NEAR(ra, 1.4137, 1e-9);
  EXPECT_NEAR(dec, -0.010472, 1e-9);

  notes.clear();
  harness().testLock();
  EXPECT_FALSE(vm().isLockedOnObject(0));
  EXPECT_EQ(names(), std::vector<std::string>{N::unlockedFromTarget});
}

TEST_F(RoutinesTest, RoadsterMarkerAtTheOriginAndAimedAt) {
  prefs().turnOff(OVPrefFlag::RoadsterMarker);
  harness().testRoadster();
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::RoadsterMarker));
  ASSERT_NE(OVDelighterManager::getObject(false), nullptr);
  EXPECT_EQ(OVDelighterManager::getObject(false)->getRARads(), 0);
  ASSERT_EQ(names(), std::vector<std::string>{N::aimRADecl});
  EXPECT_EQ(ov::getDouble(notes[0].second, "raRads").value_or(-1), 0);
  EXPECT_EQ(ov::getDouble(notes[0].second, "decRads").value_or(-1), 0);
}

TEST_F(RoutinesTest, SpaceflightStepsAndShadowViewpoint) {
  // Bound to the Earth (idiom 6) it hovers over the Moon; from there back to the Earth.
  ASSERT_EQ(vm().getViewpointIdiom(0), 6);
  harness().testSpaceflight();
  EXPECT_TRUE(vm().isHoverMode(0));
  EXPECT_EQ(vm().getCurrentTargetName(), "moon");
  EXPECT_EQ(names().back(), N::setTitleString);
  harness().testSpaceflight();
  EXPECT_EQ(vm().getViewpointIdiom(0), 6);

  // Hover over Mars at four times its shown radius; free flight beside it.
  harness().testFreeflight(1, "mars");
  EXPECT_TRUE(vm().isHoverMode(0));
  EXPECT_EQ(vm().getCurrentTargetName(), "mars");
  harness().testFreeflight(2, "mars");
  EXPECT_TRUE(vm().isFreeflightMode(0));
  EXPECT_DOUBLE_EQ(vm().getHoverScale(), 0.005);

  notes.clear();
  harness().testGotoSunForShadowMap();
  EXPECT_EQ(vm().getViewpointIdiom(1), 6);
  ASSERT_EQ(names(), std::vector<std::string>{N::setPrimaryViewpoint});
  EXPECT_EQ(ov::getInt(notes[0].second, "setPrimaryViewpoint").value_or(0), 1);
}

namespace {

// A frame whose model-view turns by `angle` about y and then moves by (tx, ty, tz).
Visual frameOf(double angle, double tx, double ty, double tz, const MATRIXD& projection) {
  Visual v;
  matrixRotateYD(v.modelview, angle);
  v.modelview.f[12] = tx, v.modelview.f[13] = ty, v.modelview.f[14] = tz;
  v.projection = projection;
  return v;
}

}  // namespace

TEST_F(RoutinesTest, ScreenCoordsIsTheEyesOwnPointInClipSpace) {
  MATRIXD identity, scale;
  matrixIdentityD(identity);
  matrixScaleD(scale, 2, 3, 4);
  struct Case {
    Visual visual;
    double expected[4];
  } cases[] = {{frameOf(0, 0, 0, 0, identity), {0, 0, 0, 1}},
               {frameOf(0.7, 0, 0, 0, scale), {0, 0, 0, 1}},  // a turn alone leaves the origin
               {frameOf(0.7, 10, -20, 5, scale), {20, -60, 20, 1}}};
  for (const Case& c : cases) {
    const std::array<double, 4> got = harness().testScreenCoords(c.visual);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], c.expected[i], 1e-12) << i;
  }
}

TEST_F(RoutinesTest, ScreenToRADecGivesBackThePointsDirection) {
  // The direction of the test point, reckoned here on its own.
  const double* p = OVTest::kScreenTestPoint;
  const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const double ra = std::atan2(p[1], p[0]) + 2 * M_PI, dec = std::asin(p[2] / r);
  MATRIXD perspective, landscape, ortho;
  matrixPerspectiveD(perspective, false, 1.0, 1.5, 1, 100000);
  matrixPerspectiveD(landscape, true, 0.3, 0.75, 10, 50000);
  matrixOrthoD(ortho, -30000, 30000, -20000, 20000, -50000, 50000);
  const Visual frames[] = {frameOf(0, 0, 0, 0, perspective), frameOf(0.4, 120, -35, 800, landscape),
                           frameOf(-2.5, -3000, 100, 0, ortho)};
  for (const Visual& frame : frames) {
    ovtest::LogCapture log;
    OVTest::ScreenRoundTrip out;
    ASSERT_TRUE(harness().testScreenToRADec(frame, nullptr, out));
    EXPECT_NEAR(out.ra, ra, 1e-7);
    EXPECT_NEAR(out.dec, dec, 1e-7);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.sphere[i], 23936 * p[i] / r, 1e-3);
    // Without a star globe the star is logged as missing, not asserted.
    EXPECT_FALSE(out.starRead);
    bool noted = false;
    for (const std::string& line : log.lines()) noted = noted || line.find("no star globe") != std::string::npos;
    EXPECT_TRUE(noted);
  }
  // A frame with nothing in it gives no way back.
  OVTest::ScreenRoundTrip out;
  EXPECT_FALSE(harness().testScreenToRADec(Visual{}, nullptr, out));
}
