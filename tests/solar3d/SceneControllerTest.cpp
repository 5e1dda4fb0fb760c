// The controller over the whole scene: the roster it builds, lookups, the
// Sun's coverage at real eclipses and transits, picks answered with catalogue
// records, draw states and the maps decoded only for bodies seen large.

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "astro/OVSolarSystemQueries.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "solar3d/CGLBodyRoster.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLMeteorShowers.h"
#include "solar3d/CGLMoonVR.h"

using namespace scenetest;

namespace {

class SceneController : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);
    scene = CGLSolarSystemVR::getObject(true);
  }
  void placeAt(double jd) {
    setJulianDate(jd);
    const Visual none;
    scene->updateHeliocentricLocations(none);
    earth = scene->m_Earth->getPositionD();
    CGLViewState::current().viewer = earth;
    scene->root().measureDistances(earth);
  }
  int litPixels() {
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, surface()->framebuffer());
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += std::max({rgba[i], rgba[i + 1], rgba[i + 2]}) > 16;
    return lit;
  }

  CGLSolarSystemVR* scene = nullptr;
  Vec3D earth;
};

}  // namespace

TEST_F(SceneController, TheTreeHoldsTheRosterUnderTheRoot) {
  CGLSystem& root = scene->root();
  EXPECT_STREQ(root.getName(), "solar_system");
  EXPECT_EQ(root.getBodyType(), kBodyTypeRoot);
  EXPECT_DOUBLE_EQ(root.getAxisDec(), 23.441883087158203);
  std::string children;
  for (const auto& body : root.getChildren()) children += std::string(body->getName()) + " ";
  EXPECT_EQ(children, "sun localatmosphere mercury venus earth mars jupiter saturn uranus neptune pluto ");
  struct Case {
    const char* name;
    const char* parent;
    size_t moons;
  };
  for (const Case& c :
       {Case{"earth", "solar_system", 1}, Case{"mars", "solar_system", 2}, Case{"jupiter", "solar_system", 4},
        Case{"saturn", "solar_system", 9}, Case{"uranus", "solar_system", 5}, Case{"neptune", "solar_system", 2},
        Case{"pluto", "solar_system", 1}, Case{"titan", "saturn", 0}, Case{"charon", "pluto", 0}}) {
    const CGLSystem* body = scene->getObjectByName(c.name);
    ASSERT_TRUE(body) << c.name;
    EXPECT_STREQ(body->getName(), c.name);
    EXPECT_STREQ(body->getParent()->getName(), c.parent);
    EXPECT_EQ(body->getChildren().size(), c.moons) << c.name;
  }
  EXPECT_EQ(scene->getOccluderNames().size(), 33u);
  EXPECT_EQ(scene->getObjectByName("titan"), scene->getObjectByName("tita"));  // Titan before Titania
  EXPECT_EQ(scene->getObjectByName(""), nullptr);

  placeAt(2451545.0);
  EXPECT_EQ(scene->getWorldLocationD("pluto").x, scene->m_Pluto->getPositionD().x);
  EXPECT_EQ(scene->getWorldLocationD("xyz").x, 0);
  EXPECT_EQ(scene->getWorldLocationD("xyz").z, 0);
  // The engine finds the scene's bodies through its face to the scene.
  EXPECT_TRUE(OVSolarSystemQueries::get().hasScene());
  const OVSceneBody moon = OVSolarSystemQueries::get().getObjectByName("moon");
  EXPECT_EQ(OVSolarSystemQueries::get().getNodeName(moon), "moon");
  prefs().turnOff(OVPrefFlag::LargeSunAndMoon);
  EXPECT_NEAR(OVSolarSystemQueries::get().getRadiusInUnits(moon, OVSolarSystemQueries::kUnitScene, true), 0.0017374,
              1e-9);
  prefs().turnOn(OVPrefFlag::LargeSunAndMoon);  // "large Sun and Moon": three times
  EXPECT_NEAR(OVSolarSystemQueries::get().getRadiusInUnits(moon, OVSolarSystemQueries::kUnitScene, true), 0.0052122,
              1e-9);
  OVSolarSystemQueries::get().setDrawState(moon, 2);
  EXPECT_EQ(scene->getObjectByName("moon")->getDrawState(), 2);
}

TEST_F(SceneController, TheSunIsCoveredByTheMoonInATotalEclipseAndNotByVenusBehindIt) {
  struct Case {
    const char* what;
    double jd;
    float latitudeDegrees, longitudeDegrees;
    double minCovered, maxCovered;
    bool occluded;
  };
  const Case cases[] = {
      // Greatest eclipse of 2024 April 8, seen from its place.
      {"total eclipse", 2460408.5 + 18.289 / 24, 25.29f, -104.14f, 0.98, 1.0, true},
      // Venus in front of the Sun, 2012 June 6, about 9 arcminutes from its centre.
      {"transit of Venus", 2456084.5 + 1.5 / 24, 0, 0, 0.1, 0.35, true},
      // Venus behind the Sun at superior conjunction, 2024 June 4.
      {"Venus behind the Sun", 2460465.5 + 15.0 / 24, 0, 0, 0, 0, false},
  };
  prefs().turnOff(OVPrefFlag::LargeSunAndMoon);  // the Sun and the Moon at their true sizes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().setLatLong(3, c.latitudeDegrees * static_cast<float>(kRadiansPerDegree),
                       c.longitudeDegrees * static_cast<float>(kRadiansPerDegree), std::nullopt);
    placeAt(c.jd);
    const Visual v = look(earth, Vec3D{}, 2 * kRadiansPerDegree);
    double covered = -1;
    EXPECT_EQ(scene->isSunOccluded(0, v, 1, covered), c.occluded);
    EXPECT_GE(covered, c.minCovered);
    EXPECT_LE(covered, c.maxCovered);
  }
}

TEST_F(SceneController, APickAnswersTheCatalogueRecordOfTheBodyUnderTheCursor) {
  placeAt(2460676.5);
  const Vec3D jupiter = scene->m_Jupiter->getPositionD();
  const Visual v = look(earth, jupiter, 0.5 * kRadiansPerDegree);
  const ScreenLocation s = scene->m_Jupiter->getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
  auto record = scene->getClosestObjectToScreenLocation(v, 0, toBottomLeft(TopLeftPoint(s.x, s.y), kSize), 1000);
  ASSERT_TRUE(record);
  EXPECT_EQ(ov::find(record->row, "searchname")->toString(), "jupiter");
  EXPECT_EQ(ov::find(record->row, "uuid")->toInt(), 599);
  // 20 points from everything nothing is picked, whatever maximum is passed.
  const Visual elsewhere = look(earth, Vec3D{jupiter.x, jupiter.y + 5, jupiter.z}, 0.5 * kRadiansPerDegree);
  EXPECT_FALSE(scene->getClosestObjectToScreenLocation(elsewhere, 0, BottomLeftPoint(32, 32), 1000));
}

TEST_F(SceneController, UranusInAnotherDrawStateDrawsNeitherItselfNorItsMoons) {
  placeAt(2460676.5);
  const Vec3D uranus = scene->m_Uranus->getPositionD();
  const double angular = scene->m_Uranus->getAngularSizeFrom(earth);
  const Visual v = look(earth, uranus, angular * 2);
  EXPECT_FALSE(static_cast<CGLPlanetVR*>(scene->m_Uranus)->hasSurfaceMap());
  // Wide but behind the viewer, or beside the view: no map yet.
  const Vec3D away{2 * earth.x - uranus.x, 2 * earth.y - uranus.y, 2 * earth.z - uranus.z};
  const double d = std::hypot(uranus.x - earth.x, uranus.y - earth.y, uranus.z - earth.z);
  const Vec3D beside{uranus.x, uranus.y + d * 0.01, uranus.z};  // half a degree off, a few discs wide
  for (const Vec3D& target : {away, beside}) {
    const Visual elsewhere = look(earth, target, angular * 2);
    scene->m_Uranus->draw(elsewhere, 0, 0);
    EXPECT_FALSE(static_cast<CGLPlanetVR*>(scene->m_Uranus)->hasSurfaceMap());
  }
  scene->m_Uranus->setDrawState(3);
  clearTo(0, 0, 0, 1);
  scene->m_Uranus->draw(v, 0, 0);
  EXPECT_EQ(litPixels(), 0);
  EXPECT_FALSE(static_cast<CGLPlanetVR*>(scene->m_Uranus)->hasSurfaceMap());
  scene->m_Uranus->setDrawState(kDrawStateShown);
  clearTo(0, 0, 0, 1);
  scene->m_Uranus->draw(v, 0, 0);
  EXPECT_GT(litPixels(), 200);
  // Its map is decoded now that it is drawn wide; a moon a fraction of a
  // pixel wide keeps its colour.
  EXPECT_TRUE(static_cast<CGLPlanetVR*>(scene->m_Uranus)->hasSurfaceMap());
  const Visual wide = look(earth, uranus, 40 * kRadiansPerDegree);
  scene->m_Uranus->draw(wide, 0, 0);
  EXPECT_FALSE(static_cast<CGLPlanetVR*>(scene->getObjectByName("miranda"))->hasSurfaceMap());
}

TEST_F(SceneController, AMoonBehindItsPlanetIsHiddenFarFromTheViewer) {
  // 2024 January 18: Mimas passes behind Saturn, 0.2 scene units farther
  // than the planet's near side, 1570 units from the Earth.
  placeAt(2460327.667);
  CGLSystem* mimas = scene->getObjectByName("mimas");
  ASSERT_GT(mimas->getDistanceToViewer(), scene->m_Saturn->getDistanceToViewer());
  // A blue Moon, to be told from the planet.
  GLuint blue = 0;
  const uint8_t pixel[4] = {0, 0, 255, 255};
  glGenTextures(1, &blue);
  glBindTexture(GL_TEXTURE_2D, blue);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  static_cast<CGLPlanetVR*>(mimas)->replaceSurfaceTexture(blue);
  const Visual v = look(earth, mimas->getPositionD(), mimas->getAngularSizeFrom(earth) * 4);
  clearTo(0, 0, 0, 1);
  scene->m_Saturn->draw(v, 0, 0);
  int blueish = 0, planet = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const auto p = pixelAt(x, y);
      blueish += p[2] > p[0] + 20;
      planet += p[0] > 60;
    }
  EXPECT_EQ(blueish, 0);
  EXPECT_EQ(planet, kSize * kSize);  // Saturn's cloud tops fill the view
}

TEST_F(SceneController, SmallBodiesShowTheirGlowAndTheirNames) {
  OVFontManager::getObject(true);
  CGLSolarSystemVR::resetForTesting();
  scene = CGLSolarSystemVR::getObject(true);  // made again, with fonts for the labels
  placeAt(2460676.5);
  const Visual v = look(earth, scene->m_Jupiter->getPositionD(), 20 * kRadiansPerDegree);
  ASSERT_LT(static_cast<CGLPlanetVR*>(scene->m_Jupiter)->getPixelSizeForMainViewpoint(), 1);
  auto litWith = [&](bool names) {
    if (names)
      prefs().turnOn(OVPrefFlag::PlanetNames);
    else
      prefs().turnOff(OVPrefFlag::PlanetNames);
    clearTo(0, 0, 0, 1);
    scene->m_Jupiter->draw(v, 0, 2);
    return litPixels();
  };
  const int glow = litWith(false);
  EXPECT_GT(glow, 20);                  // the point sprite stands for a planet under a pixel wide
  EXPECT_GT(litWith(true), glow + 20);  // and the name "Jupiter" beside it
  OVFontManager::resetForTesting();
}

TEST_F(SceneController, MeteorRadiantsAreDrawnWithFlag20OutsideSpaceflight) {
  placeAt(2460676.5);
  const Visual v = look(earth, Vec3D{}, 60 * kRadiansPerDegree);
  struct Case {
    bool flag, spaceflight, drawn;
  };
  for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    CGLMeteorShowers::resetForTesting();
    if (c.flag) {
      prefs().turnOn(OVPrefFlag::MeteorShowers);
    } else {
      prefs().turnOff(OVPrefFlag::MeteorShowers);
    }
    CGLViewState::current().spaceflight = c.spaceflight;
    scene->draw(v, 0, nullptr, 0);
    EXPECT_EQ(CGLMeteorShowers::exists(), c.drawn) << c.flag << c.spaceflight;
  }
  CGLMeteorShowers::resetForTesting();
}
