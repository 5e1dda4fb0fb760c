// The viewpoint record: look angles, fields of view, frames of reference,
// idioms and the spaceflight placements on a scripted scene.

#include "SkyviewFixture.h"

using namespace skytest;

TEST_F(SkyviewTest, LookAnglesReduceTheAzimuthAndMayKeepTheElevation) {
  struct Case {
    double az, el;
    double expectedAz, expectedEl;
  };
  const double twoPi = OVViewpointNew::kTwoPi;
  const Case cases[] = {
      {-0.1, 0.3, twoPi - 0.1, 0.3}, {7.0, -0.2, 7.0 - twoPi, -0.2},
      {1.0, -100, 1.0, -0.2},  // -100 keeps the elevation stored before
      {2.0, -250, 2.0, -0.2},        {twoPi, 0.5, 0.0, 0.5},
  };
  OVViewpointNew v;
  for (const Case& c : cases) {
    v.setLookangle(7, c.az, c.el);
    EXPECT_EQ(v.getStoredAzimuth(), c.expectedAz) << c.az;
    EXPECT_EQ(v.getStoredElevation(), c.expectedEl) << c.az;
    EXPECT_EQ(v.getAimProvider(), 7);
    // The look point is the unit direction of sphericalToXYZ (z the other way
    // round from the forward vector).
    Vec3D p;
    sphericalToXYZ(p.x, p.y, p.z, c.az, c.expectedEl, 1);
    EXPECT_TRUE(v.isLookPointValid());
    EXPECT_NEAR(v.getLookVector().x, p.x, 1e-15) << c.az;
    EXPECT_NEAR(v.getLookVector().y, p.y, 1e-15) << c.az;
    EXPECT_NEAR(v.getLookVector().z, p.z, 1e-15) << c.az;
  }
  v.setLookPoint(nullptr);
  EXPECT_FALSE(v.isLookPointValid());
}

TEST_F(SkyviewTest, DeltasAddWhenReadAndFoldOnRequest) {
  OVViewpointNew v;
  v.setLookangle(3, 6.0, 0.2);
  v.setLookangleDeltas(0.5, 0.1);
  double az = 0, el = 0;
  v.getLookangle(nullptr, az, el, nullptr);
  EXPECT_DOUBLE_EQ(az, 6.5);  // not reduced when read
  EXPECT_DOUBLE_EQ(el, 0.3);
  v.foldLookangleDeltas();
  EXPECT_DOUBLE_EQ(v.getStoredAzimuth(), 6.5 - OVViewpointNew::kTwoPi);
  v.getLookangle(nullptr, az, el, nullptr);
  EXPECT_DOUBLE_EQ(az, 6.5 - OVViewpointNew::kTwoPi);
  v.addLookangleDelta(-1.0, 3.0);  // the elevation is not limited here
  EXPECT_DOUBLE_EQ(v.getStoredElevation(), 3.3);

  // The augmented-reality split view mirrors the elevation about 30 degrees
  // and turns the azimuth half round.
  prefs().turnOn(OVPrefFlag::AugmentedReality);
  prefs().turnOn(OVPrefFlag::VRSplitView);
  v.getLookangle(nullptr, az, el, nullptr);
  EXPECT_DOUBLE_EQ(el, 0.5235987755982988 - 3.3);
  EXPECT_DOUBLE_EQ(az, v.getStoredAzimuth() + M_PI);
}

TEST_F(SkyviewTest, FieldOfViewFrameOfReferenceAndIdiomTests) {
  OVViewpointNew v;
  EXPECT_EQ(v.getFOV(2), 1.1344640137963142);
  EXPECT_DOUBLE_EQ(v.getFOV(1), 65.0);
  EXPECT_EQ(v.getMajorMode(), 2);
  EXPECT_TRUE(v.isBound());

  EXPECT_EQ(v.getFrameOfReference(), OVViewpointNew::kLocalHorizon);
  prefs().turnOn(OVPrefFlag::ChartMode);
  EXPECT_EQ(v.getFrameOfReference(), OVViewpointNew::kCelestialEquator);
  for (int64_t idiom : {1, 2, 3, 4}) {
    v.setIdiom(idiom);
    EXPECT_EQ(v.getFrameOfReference(), OVViewpointNew::kEcliptic) << idiom;
    EXPECT_EQ(v.getMajorModeForIdiom(), 3);
  }
  prefs().turnOff(OVPrefFlag::ChartMode);
  EXPECT_EQ(v.getFrameOfReference(), OVViewpointNew::kEcliptic);

  v.setIdiom(OVViewpointNew::kHover);
  EXPECT_TRUE(v.isHover());
  v.setAllowedIdioms(15 & ~1);
  EXPECT_FALSE(v.isHover()) << "hovering not allowed";
  v.setIdiom(OVViewpointNew::kFixed);
  EXPECT_TRUE(v.isFixed());
  v.setAllowedIdioms(15 & ~4);
  EXPECT_FALSE(v.isFixed());

  const OVViewpointNew& d = OVViewpointNew::getDefaultViewpoint();
  EXPECT_EQ(d.getFOV(2), 0);
  EXPECT_EQ(d.getHoverScale(), 0);
  EXPECT_EQ(d.getIdiom(), 0);
  EXPECT_EQ(d.getMajorMode(), 2);
}

TEST_F(SkyviewTest, HoverMarksTheBodyAndTheReadFillsTheHoverTarget) {
  OVViewpointNew v;
  EXPECT_FALSE(v.setHover("pluto", true, 1, 1)) << "not in the scene";
  EXPECT_EQ(v.getIdiom(), OVViewpointNew::kHover);

  ASSERT_TRUE(v.setHover("ma", true, 0.02, 1.5));  // a name prefix finds Mars
  Body& mars = *m_Scene->find("mars");
  EXPECT_TRUE(mars.hoverMark);
  const std::string name = "mars";
  double az = 0, el = 0;
  OVHoverTarget hover;
  v.getLookangle(&name, az, el, &hover);
  EXPECT_TRUE(hover.filled);
  EXPECT_EQ(hover.name, "mars");
  EXPECT_DOUBLE_EQ(hover.distance, 0.03);
  EXPECT_EQ(hover.position.z, 200.0);

  // Another target releases the first; bound to the Earth the body is drawn
  // in its bound state.
  v.setHover("moon", false, 0.01, 1);
  EXPECT_FALSE(mars.hoverMark);
  EXPECT_EQ(mars.drawState, 1);
  EXPECT_TRUE(m_Scene->find("moon")->hoverMark);
  v.setIdiom(OVViewpointNew::kBound);
  EXPECT_EQ(m_Scene->find("moon")->drawState, 2);
  hover = {};
  v.getLookangle(&name, az, el, &hover);
  EXPECT_FALSE(hover.filled) << "only a hover view has a hover target";
}

TEST_F(SkyviewTest, FixedAndShadowPlacementsStandBesideTheBody) {
  OVViewpointNew v;
  v.setShadowParameters("mars", {0.1, 0, 0.2});
  Body& mars = *m_Scene->find("mars");
  EXPECT_TRUE(mars.shadowMark);
  EXPECT_EQ(v.getIdiom(), OVViewpointNew::kShadow);
  EXPECT_EQ(v.getMajorMode(), 3);
  EXPECT_DOUBLE_EQ(v.getWorldLocation().x, -119.9);
  // The shadow location follows the body.
  mars.position.x = -100;
  EXPECT_DOUBLE_EQ(v.getShadowWorldLocation().x, -99.9);
  EXPECT_DOUBLE_EQ(v.getWorldLocation().z, 200.2);

  v.setFixedParameters("mars", {1, 2, 3});
  EXPECT_FALSE(mars.shadowMark);
  EXPECT_EQ(v.getIdiom(), OVViewpointNew::kFixed);
  EXPECT_DOUBLE_EQ(v.getWorldLocation().y, 5.0);

  // Home: the camera leaves from the held body and stands on the Earth.
  v.setIdiom(OVViewpointNew::kBound);
  v.setHomeBody(m_Scene->getObjectByName("earth"));
  EXPECT_DOUBLE_EQ(v.getWorldLocation().x, -100);
  EXPECT_DOUBLE_EQ(v.refreshWorldLocation().x, 147.1);
}

TEST_F(SkyviewTest, PlacementsBesideAnUnknownBodyAreBrokenInvariants) {
  OVViewpointNew v;
  EXPECT_DEATH(v.setFixedParameters("vulcan", {}), "setFixedParameters");
  EXPECT_DEATH(v.setShadowParameters("vulcan", {}), "setShadowParameters");
}
