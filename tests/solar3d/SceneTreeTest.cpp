/*
 * Checks the scene tree node on a small tree of named bodies that is built anew for every test.
 * Nothing is drawn: distances, positions and draw states are set by hand, then the queries are
 * asked for their answers. Lookups and draw states follow the links between parents and children,
 * while sorting works on distances that must be set or measured first. Projection and picking take
 * a matrix simple enough to work out the expected screen points by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "solar3d/CGLSystem.h"

namespace {

// A node with a description's name, size and scales.
class Body : public CGLSystem {
 public:
  // The description is a local that ends with the constructor, so the node must hold what it needs
  // of it once applyDescription returns.
  explicit Body(const char* name, double radius = 0.001, double scale = 1, double superSize = 1) {
    CGLPlanetDescription d;
    d.name = name;
    d.radius = radius;
    d.scale = scale;
    d.superSizeScale = superSize;
    applyDescription(d);
  }
  // Sets the distance directly, so sorting can be tested without positions.
  void setDistance(double d) { setDistanceToViewer(d); }
};

// The parent takes ownership and the returned pointer only borrows. The cast holds because the
// node was made as a Body in the same line.
Body* add(CGLSystem& parent, const char* name) {
  return static_cast<Body*>(parent.addChild(std::make_unique<Body>(name)));
}

class SceneTree : public CoreTest {
 protected:
  // The order of adding matters to the lookups: mercury comes before moon, and titan before
  // titania, so a shared prefix has one known answer.
  void SetUp() override {
    CoreTest::SetUp();
    root = std::make_unique<CGLSystem>("solar_system", 100);
    mercury = add(*root, "mercury");
    earth = add(*root, "earth");
    moon = add(*earth, "moon");
    saturn = add(*root, "saturn");
    titan = add(*saturn, "titan");
    uranus = add(*root, "uranus");
    titania = add(*uranus, "titania");
  }
  std::unique_ptr<CGLSystem> root;
  // Borrowed from root, and valid only as long as it lives.
  Body *mercury, *earth, *moon, *saturn, *titan, *uranus, *titania;
};

}  // namespace

TEST_F(SceneTree, FindByNameTakesTheFirstPrefixDepthFirst) {
  struct Case {
    const char* name;
    const CGLSystem* found;
  };
  // "m" fits mercury and moon, and "t" fits titan and titania; the first one met wins. "saturnus"
  // is longer than the name it begins like, so it finds nothing. An empty name finds nothing
  // either, although it is a prefix of every name.
  const Case cases[] = {{"", nullptr},         {nullptr, nullptr}, {"sat", saturn},      {"moon", moon},
                        {"m", mercury},        {"titan", titan},   {"titania", titania}, {"solar", root.get()},
                        {"saturnus", nullptr}, {"xyz", nullptr},   {"t", titan}};
  for (const Case& c : cases) EXPECT_EQ(root->findByName(c.name), c.found) << (c.name ? c.name : "(none)");
  EXPECT_EQ(earth->findByName("mo"), moon);  // from a node down
  EXPECT_EQ(earth->findByName("sat"), nullptr);
  EXPECT_EQ(moon->getParent(), earth);
  EXPECT_STREQ(root->getName(), "solar_system");
  EXPECT_STREQ(root->getParentName(), "<none>");
}

TEST_F(SceneTree, DrawStateOneReachesEveryAncestor) {
  // A state other than shown stays on the node itself.
  moon->setDrawState(2);
  EXPECT_EQ(moon->getDrawState(), 2);
  EXPECT_EQ(earth->getDrawState(), kDrawStateShown);
  // Both ancestors leave the shown state first; otherwise the checks below would pass without any
  // propagation.
  earth->setDrawState(3);
  root->setDrawState(3);
  moon->setDrawState(kDrawStateShown);
  EXPECT_EQ(earth->getDrawState(), kDrawStateShown);
  EXPECT_EQ(root->getDrawState(), kDrawStateShown);
  EXPECT_EQ(saturn->getDrawState(), kDrawStateShown);
  titan->setDrawState(3);
  EXPECT_EQ(saturn->getDrawState(), kDrawStateShown);  // unchanged by another state
}

TEST_F(SceneTree, DrawListsRunFarthestFirstAtEveryLevel) {
  // The distances run against the order of adding, so an unsorted list would fail.
  mercury->setDistance(5);
  earth->setDistance(1);
  saturn->setDistance(9);
  uranus->setDistance(19);
  root->sortByDistance();
  std::vector<std::string> order;
  for (CGLSystem* node : root->getDrawList()) order.push_back(node->getName());
  EXPECT_EQ(order, (std::vector<std::string>{"uranus", "saturn", "mercury", "earth"}));
  // Sorting from the root also fills the lists further down; a leaf's list stays empty.
  ASSERT_EQ(earth->getDrawList().size(), 1u);
  EXPECT_TRUE(moon->getDrawList().empty());

  // Distances measured from a viewer at the Earth.
  earth->setPosition(148, 0, 0);
  moon->setPosition(148.3, 0.1, 0);
  saturn->setPosition(-1400, 10, 300);
  mercury->setPosition(-50, 0, 0);
  root->measureDistances(Vec3D{148, 0, 0});
  EXPECT_EQ(earth->getDistanceToViewer(), 0);
  // Floats near 148 are about 0.000015 apart, so this tolerance holds only if the difference is
  // taken in double precision.
  EXPECT_NEAR(moon->getDistanceToViewer(), std::hypot(0.3, 0.1), 1e-12);
  root->sortByDistance();
  EXPECT_EQ(root->getDrawList().front(), saturn);
  EXPECT_EQ(root->getDrawList().back(), earth);
}

TEST_F(SceneTree, RadiusUnitsAndScales) {
  Body body("moon", 0.0017374, 2, 3);
  struct Case {
    int unit;
    bool scaled;
    bool largeSunAndMoon;
    double radius;
  };
  // The plain radius ignores both scales. Scaled, it is 0.0017374 x 2 = 0.0034748, and x 3 again
  // only with the preference on. Units outside the known ones answer 0.
  const Case cases[] = {
      {kRadiusMiles, false, false, 1737.4 / 1.609344005794668},
      {kRadiusKilometres, false, false, 1737.4},
      {kRadiusSceneUnits, false, true, 0.0017374},
      {kRadiusSceneUnits, true, false, 0.0034748},
      {kRadiusSceneUnits, true, true, 0.0104244},
      {kRadiusKilometres, true, true, 10424.4},
      {0, false, false, 0},
      {4, true, true, 0},
  };
  for (const Case& c : cases) {
    if (c.largeSunAndMoon)
      prefs().turnOn(OVPrefFlag::LargeSunAndMoon);
    else
      prefs().turnOff(OVPrefFlag::LargeSunAndMoon);
    // The tolerance is relative, so an expected 0 must be met exactly.
    EXPECT_NEAR(body.getRadiusInUnits(c.unit, c.scaled), c.radius, c.radius * 1e-12)
        << "unit " << c.unit << " scaled " << c.scaled << " large " << c.largeSunAndMoon;
  }
  prefs().turnOff(OVPrefFlag::LargeSunAndMoon);
  EXPECT_EQ(body.getDisplayRadius(), 0.0034748);
  EXPECT_EQ(body.getRadius(true), body.getRadiusInUnits(kRadiusSceneUnits, true));
}

TEST_F(SceneTree, AngularSizeAndPixels) {
  Body sun("sun", 0.6957);
  sun.setPosition(0, 0, 0);
  const double fromEarth = sun.getAngularSize(149.6, 0, 0);
  EXPECT_NEAR(fromEarth * 57.29577951308232 * 60, 31.98, 0.01);  // arcminutes
  // From the centre the distance is taken as 0.000001, not 0.
  EXPECT_NEAR(sun.getAngularSize(0, 0, 0), 2 * std::atan(0.6957 / 0.000001), 1e-12);
  // Half a degree on a 60-degree view of 1024 points.
  EXPECT_NEAR(sun.getPixelSize(Vec3D{149.6, 0, 0}, 60 / 57.29577951308232, 1024),
              fromEarth / (60 / 57.29577951308232) * 1024, 1e-9);
  // A field of view of zero answers 0 instead of dividing by it.
  EXPECT_EQ(sun.getPixelSize(Vec3D{149.6, 0, 0}, 0, 1024), 0);
  prefs().turnOn(OVPrefFlag::LargeSunAndMoon);
  Body big("sun", 0.6957, 1, 10);
  // The scale multiplies the radius, and so the tangent of half the angle, not the angle itself.
  EXPECT_NEAR(std::tan(big.getAngularSize(149.6, 0, 0) / 2), 10 * std::tan(fromEarth / 2), 1e-12);
}

TEST_F(SceneTree, PositionsKeepBothPrecisionsAndATranslation) {
  saturn->setPosition(-1400.123456789, 10, 300);
  EXPECT_EQ(saturn->getPositionD().x, -1400.123456789);
  EXPECT_EQ(saturn->getPosition()[0], static_cast<float>(-1400.123456789));
  // Elements 12 to 14 hold the translation, as in a column-major matrix.
  EXPECT_EQ(saturn->getModelMatrixD().f[12], -1400.123456789);
  EXPECT_EQ(saturn->getModelMatrixD().f[14], 300);
  EXPECT_EQ(saturn->getModelMatrixD().f[0], 1);
  EXPECT_EQ(saturn->getModelMatrix().f[13], 10.0f);
  EXPECT_NEAR(saturn->getDistanceFrom(-1400.123456789, 13, 304), 5, 1e-12);
}

namespace {

// Clip coordinates equal to the scene's, with w = z: a point projects to
// (x / z, y / z) and lies behind the viewer where z < 0.
MATRIXD perspectiveAlongZ() {
  MATRIXD m{};
  m.f[0] = m.f[5] = m.f[10] = 1;
  // Copies z into w; element 15 stays 0, so w is z alone.
  m.f[11] = 1;
  return m;
}

}  // namespace

TEST_F(SceneTree, ScreenLocationsAndAProjectionWithoutW) {
  const MATRIXD pv = perspectiveAlongZ();
  saturn->setPosition(0.5, -0.5, 2);  // ndc (0.25, -0.25)
  // x is (0.25 + 1) / 2 x 200 = 125, and y is (1 + 0.25) / 2 x 100 = 62.5.
  const ScreenLocation s = saturn->getScreenLocation(pv, 200, 100);
  EXPECT_DOUBLE_EQ(s.x, 125);
  EXPECT_DOUBLE_EQ(s.y, 62.5);  // y grows downwards
  EXPECT_DOUBLE_EQ(s.depth, 2);
  // With z = 0, w is 0 and there is nothing to divide by. The depth of -1 tells this answer from a
  // real point at the corner (0, 0).
  saturn->setPosition(1, 1, 0);
  const ScreenLocation flat = saturn->getScreenLocation(pv, 200, 100);
  EXPECT_EQ(flat.x, 0);
  EXPECT_EQ(flat.y, 0);
  EXPECT_EQ(flat.depth, -1);
}

TEST_F(SceneTree, PicksWithinTwentyPointsAmongShownBodiesInFront) {
  MATRIXD pv{};
  pv.f[0] = pv.f[5] = pv.f[10] = pv.f[15] = 1;  // an orthographic screen: ndc = scene x, y
  // At (5, 5) a body projects to (1200, -800), far from every cursor used here.
  for (Body* b : {mercury, earth, moon, saturn, titan, uranus, titania}) b->setPosition(5, 5, 0);  // off screen
  titan->setPosition(0, 0, 0);  // the centre of a 400 x 400 viewport: (200, 200)
  struct Case {
    double dx, dy, maxDistance;
    bool picked;
  };
  // The limit is strict: (12, 16) is exactly 20 points away and misses, (11.9, 16) is about 19.94
  // away and hits. A maximum of 19 likewise excludes 19.
  const Case cases[] = {{0, 0, 20, true},    {19, 0, 20, true},    {0, -19, 20, true}, {20, 0, 20, false},
                        {12, 16, 20, false}, {11.9, 16, 20, true}, {19, 0, 19, false}};
  for (const Case& c : cases) {
    CGLSystem* found = root->getClosestObjectToScreenLocation(pv, 400, 400, 400, 200 + c.dx, 200 + c.dy, c.maxDistance);
    EXPECT_EQ(found, c.picked ? titan : nullptr) << c.dx << ", " << c.dy << " within " << c.maxDistance;
  }
  // The moon of a planet that is not shown is never picked.
  saturn->setDrawState(3);
  EXPECT_EQ(root->getClosestObjectToScreenLocation(pv, 400, 400, 400, 200, 200, 20), nullptr);
  saturn->setDrawState(kDrawStateShown);
  // The Moon of the Earth the viewer stands on is picked; the Earth under
  // the viewer never.
  titan->setPosition(5, 5, 0);
  earth->setDrawState(kDrawStateObserverOn);
  // Both lie under the cursor, so finding the Moon shows that the Earth was passed over.
  for (Body* b : {earth, moon}) b->setPosition(0, 0, 0);
  EXPECT_EQ(root->getClosestObjectToScreenLocation(pv, 400, 400, 400, 200, 200, 20), moon);
  moon->setPosition(5, 5, 0);
  EXPECT_EQ(root->getClosestObjectToScreenLocation(pv, 400, 400, 400, 200, 200, 20), nullptr);
  earth->setDrawState(kDrawStateShown);
  earth->setPosition(5, 5, 0);

  // The nearer of two wins; a body behind the viewer is no candidate.
  const MATRIXD persp = perspectiveAlongZ();
  // Bodies left at z = 0 have no projection under this matrix, so only titan and titania compete.
  titan->setPosition(0.05, 0, 1);    // (210, 200)
  titania->setPosition(0.0, 0, -1);  // would project onto the cursor from behind
  // Titan is 10 points from the cursor; titania's mirrored point is at 0 and would win if its
  // negative w were ignored.
  EXPECT_EQ(root->getClosestObjectToScreenLocation(persp, 400, 400, 400, 200, 200, 20), titan);
  titania->setPosition(0.0, 0, 1);
  // Nearer means nearer to the cursor: both are now at the same depth.
  EXPECT_EQ(root->getClosestObjectToScreenLocation(persp, 400, 400, 400, 200, 200, 20), titania);
}
