// Spaceflight commands: hover, fixed, shadow and fly-by placements from a
// body's radius, the offset rule, stopping and returning home.

#include "SkyviewFixture.h"

using namespace skytest;

namespace {

// The hover distance a hover view reads.
double hoverDistance(OVViewpointManager& vm) {
  double az = 0, el = 0;
  OVHoverTarget hover;
  // The hover target is filled in through the last argument; the angles are required by the call
  // but not used.
  vm.getLookangleTarget(0, nullptr, az, el, &hover);
  return hover.distance;
}

}  // namespace

TEST_F(SkyviewTest, HoveringOverABodyAtAMultipleOfItsRadius) {
  // Called for its effect, not its result: the manager has to exist before the commands are
  // posted.
  OVSpaceflightManager::getObject();
  const double r = m_Scene->find("mars")->radius;
  struct Case {
    ov::Dict info;
    double distance;
  };
  // A multiplier of 0 and a missing one both fall back to 5 radii. The body's name is matched
  // without regard to case, and the current target reads "mars" either way.
  const Case cases[] = {{{{"searchname", "Mars"}, {"hoverMultiplier", 0}}, 5 * r},
                        {{{"searchname", "mars"}, {"hoverMultiplier", 2.5}}, 2.5 * r},
                        {{{"searchname", "mars"}}, 5 * r}};
  for (const Case& c : cases) {
    vm().moveEyepointHome();
    // Reading the posted names also empties the list, so the front element checked below comes
    // from this command and not from the move home.
    posted();
    post("hoverOverTarget", c.info);
    EXPECT_EQ(posted().front(), "unlockFromTarget");
    EXPECT_TRUE(vm().isHoverMode(0));
    EXPECT_EQ(main().getMajorMode(), 3);
    EXPECT_EQ(main().getHoverScale(), 1.0);
    EXPECT_EQ(vm().getCurrentTargetName(), "mars");
    EXPECT_DOUBLE_EQ(hoverDistance(vm()), c.distance);
    EXPECT_TRUE(m_Scene->find("mars")->hoverMark);
  }
}

TEST_F(SkyviewTest, FixedAndShadowPlacementsFollowTheOffsetRule) {
  OVSpaceflightManager& sf = OVSpaceflightManager::getObject();
  // These are copies, which matters at the end of the test: the scene's Moon is moved there and
  // compared with its old position.
  const Vec3D mars = m_Scene->find("mars")->position, moon = m_Scene->find("moon")->position;
  const double rMars = m_Scene->find("mars")->radius, rMoon = m_Scene->find("moon")->radius;
  struct Case {
    const char* what;
    const char* notification;
    const char* target;  // the body hovered over before
    const char* name;
    Vec3D stored;
    Vec3D expectedOffset;
    int64_t idiom;
  };
  // The stored offset is used when the named body is already the current target and the offset is
  // not zero. Otherwise the camera goes to three radii along x and z, so a stored {1, 0, 0} is
  // ignored when moving from Mars to the Moon. Fixed placements end in idiom 4, shadow ones in 3.
  const Case cases[] = {
      {"another body", "fixedInSpace", "mars", "moon", {1, 0, 0}, {3 * rMoon, 0, 3 * rMoon}, 4},
      {"the current target", "fixedInSpace", "mars", "mars", {1, 0, 0}, {1, 0, 0}, 4},
      {"no stored offset", "fixedInSpace", "mars", "mars", {0, 0, 0}, {3 * rMars, 0, 3 * rMars}, 4},
      {"shadow, the current target", "shadowTarget", "mars", "mars", {0, 2, 0}, {0, 2, 0}, 3},
      {"shadow, another body", "shadowTarget", "mars", "moon", {0, 2, 0}, {3 * rMoon, 0, 3 * rMoon}, 3},
  };
  for (const Case& c : cases) {
    vm().moveEyepointHome();
    // Makes c.target the current target, which the command then compares with the name it is
    // given.
    sf.hoverOverTarget(c.target, 0);
    sf.setShadowOffsets(c.stored.x, c.stored.y, c.stored.z);
    post(c.notification, {{"searchname", c.name}});
    const Vec3D body = std::string(c.name) == "mars" ? mars : moon;
    const Vec3D w = vm().getStoredWorldLocation(0);
    EXPECT_DOUBLE_EQ(w.x, body.x + c.expectedOffset.x) << c.what;
    EXPECT_DOUBLE_EQ(w.y, body.y + c.expectedOffset.y) << c.what;
    EXPECT_DOUBLE_EQ(w.z, body.z + c.expectedOffset.z) << c.what;
    EXPECT_EQ(vm().getViewpointIdiom(0), c.idiom) << c.what;
    EXPECT_EQ(main().getMajorMode(), 3) << c.what;
  }
  // The shadow camera rides along with its body.
  m_Scene->find("moon")->position.x += 1;
  double x = 0, y = 0, z = 0;
  vm().getShadowWorldLocation(0, x, y, z);
  // The last row left the camera in the Moon's shadow at three radii. No command follows the move,
  // so the extra 1 shows that the location is worked out from the body's present position.
  EXPECT_DOUBLE_EQ(x, moon.x + 1 + 3 * rMoon);
}

TEST_F(SkyviewTest, FlyByStopAndReturnHome) {
  OVSpaceflightManager::getObject();
  const Body& mars = *m_Scene->find("mars");
  post("flybyTarget", {{"searchname", "MARS"}});
  EXPECT_TRUE(vm().isFreeflightMode(0));
  const Vec3D w = vm().getStoredWorldLocation(0);
  // The body's position goes through float before the offset of five radii is added in double.
  // Without the casts the expected values could differ by more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(w.x, static_cast<float>(mars.position.x) + 5 * mars.radius);
  EXPECT_DOUBLE_EQ(w.y, static_cast<float>(mars.position.y));
  EXPECT_DOUBLE_EQ(w.z, static_cast<float>(mars.position.z) + 5 * mars.radius);

  prefs().setTimeState(OVTimeStateSetTime);
  // Clears what was heard so far, so that "bleeps" must be the sole notification recorded after
  // the stop.
  m_Heard.clear();
  post("flyingStopped");
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << "the state before the set time";
  EXPECT_EQ(m_Heard, std::vector<std::string>{"bleeps"});
  EXPECT_TRUE(vm().isFreeflightMode(0)) << "the camera stays";

  post("returnToEarth");
  EXPECT_TRUE(vm().isBoundMode(0));
  EXPECT_EQ(main().getMajorMode(), 2);
  // Neither of these two commands takes the camera away from home.
  post("orbitEarth");
  post("switchingToSpaceflight");
  EXPECT_TRUE(vm().isBoundMode(0));
}

TEST_F(SkyviewTest, UnknownBodiesAndAMissingSceneChangeNothing) {
  OVSpaceflightManager::getObject();
  for (bool scene : {true, false}) {
    // Removing the provider comes second because nothing in the loop registers it again. This
    // round asks for "mars", a body the scene did have, so the failure is due to the missing scene
    // and not the name.
    if (!scene) OVSolarSystemQueries::registerProvider(nullptr);
    for (const char* name : {"hoverOverTarget", "fixedInSpace", "shadowTarget", "flybyTarget"}) {
      posted();
      post(name, {{"searchname", scene ? "vulcan" : "mars"}});
      EXPECT_TRUE(vm().isBoundMode(0)) << name;
      EXPECT_EQ(main().getMajorMode(), 2) << name;
      const std::vector<std::string> names = posted();
      // The other three commands announce the unlock even when the body is not found. For the
      // fly-by, the posted names are left unchecked.
      if (std::string(name) != "flybyTarget") {
        EXPECT_EQ(names, std::vector<std::string>{"unlockFromTarget"}) << name;
      }
    }
  }
}

// The moon-map demo, played by name, leaves the main view hovering over the
// Moon at the distance the script asks.
TEST_F(SkyviewTest, TheMoonMapDemoHoversOverTheMoon) {
  OVSpaceflightManager::getObject();
  // Set before the demo manager is first asked for in this test; the 1 replaces a value already in
  // the environment.
  setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);  // the built-in demo scripts
  OVDemoManager::getObject();
  post("demo", ov::Dict{{"demoFileName", "moonMapDemo"}});
  EXPECT_TRUE(vm().isHoverMode(0));
  EXPECT_EQ(vm().getCurrentTargetName(), "moon");
  // The script's distance is 2.5 radii, half the default of 5, so a multiplier lost on the way
  // would show here.
  EXPECT_NEAR(hoverDistance(vm()), 2.5 * m_Scene->find("moon")->radius, 1e-9);
  EXPECT_TRUE(m_Scene->find("moon")->hoverMark);
}
