// The bodies drawn through their air: what the atmosphere programs are sent
// (read back from the programs after a draw), when the ground, sky and sky
// light passes run (the debug groups they open), and the downloaded cloud
// map's checks.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/media/Image.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLMoonVR.h"

// After <cstdio> and <cstddef>: the header needs FILE and size_t.
#include <jpeglib.h>

using namespace scenetest;

namespace {

constexpr double kJan2024 = 2460310.5;  // 2024-01-01 0h UT

// A function-local static rather than a fixture member, so that the observer lambda, which
// captures nothing, can reach it. It outlives each test, which is why SetUp clears it.
std::vector<std::string>& groups() {
  static std::vector<std::string> g;
  return g;
}

// Compares the whole text, so a group whose name merely contains the wanted words does not count.
bool opened(const std::string& text) {
  for (const std::string& g : groups())
    if (g == text) return true;
  return false;
}

// Reads back the value the program holds now, so call it after the draw under test. OpenGL writes
// as many floats as the uniform has components, hence room for a 4x4 matrix although only the
// first is returned. A name the program lacks, or one its linker dropped, gives location -1: the
// test then fails here even if the 0 returned happens to be the expected value.
float uniformOf(uint32_t program, const char* name) {
  float v[16] = {};
  const GLint at = glGetUniformLocation(program, name);
  EXPECT_GE(at, 0) << name;
  if (at >= 0) glGetUniformfv(program, at, v);
  return v[0];
}

// Like uniformOf, but returns the first three components; a shorter uniform leaves the rest at 0.
Vec3D vectorOf(uint32_t program, const char* name) {
  float v[16] = {};
  const GLint at = glGetUniformLocation(program, name);
  EXPECT_GE(at, 0) << name;
  if (at >= 0) glGetUniformfv(program, at, v);
  return {v[0], v[1], v[2]};
}

// Integer uniforms need the iv query and have at most four components.
int intOf(uint32_t program, const char* name) {
  GLint v[4] = {};
  const GLint at = glGetUniformLocation(program, name);
  EXPECT_GE(at, 0) << name;
  if (at >= 0) glGetUniformiv(program, at, v);
  return v[0];
}

// A grey JPEG of a size, whole.
std::vector<uint8_t> jpeg(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and replaces it as it grows, so out and size are final only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Derives its settings from in_color_space, so that field has to be set first.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 128);
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress leaves the memory destination's buffer to the caller; the bytes were
  // copied out above.
  std::free(out);
  return bytes;
}

class Atmosphere : public SceneTest {
 protected:
  // The date is set before the heliocentric locations are updated, so the bodies stand where they
  // were at that date when a test aims its camera.
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);
    groups().clear();
    CGLDebugGroup::setObserver([](const char* text, void*) { groups().push_back(text); }, nullptr);
    setJulianDate(kJan2024);
    scene = CGLSolarSystemVR::getObject(true);
    Visual none;
    scene->updateHeliocentricLocations(none);
  }
  void TearDown() override {
    // Without this, draws made by later tests would go on adding to the list.
    CGLDebugGroup::setObserver(nullptr, nullptr);
    SceneTest::TearDown();
  }

  // Looks at the body from `radii` of its radii away, from a point off the
  // Sun line, with a field of view that makes it about `pixels` across.
  Visual lookAt(const CGLSystem& body, double radii, double pixels = 40) {
    const Vec3D p = body.getPositionD();
    const Vec3D toSun = unit(sub(Vec3D{}, p));
    // At right angles to the Sun line. The cross product needs a Sun direction that is not
    // parallel to the y axis.
    const Vec3D side = unit(cross(toSun, Vec3D{0, 1, 0}));
    const double r = body.getDisplayRadius() * radii;
    // toSun and side are perpendicular unit vectors, so their sum is √2 long; dividing by √2 puts
    // the eye exactly r from the centre, 45 degrees off the Sun line.
    const Vec3D eye{p.x + (toSun.x + side.x) * r / std::sqrt(2.0), p.y + (toSun.y + side.y) * r / std::sqrt(2.0),
                    p.z + (toSun.z + side.z) * r / std::sqrt(2.0)};
    const double angular = body.getAngularSizeFrom(eye);
    scene->root().measureDistances(eye);
    // The frame is kSize pixels across, so a field of angular * kSize / pixels gives the body its
    // share: at 40 pixels the field is kSize / 40 times the body's apparent size.
    return look(eye, p, angular * kSize / pixels);
  }

  CGLSolarSystemVR* scene = nullptr;
};

TEST_F(Atmosphere, TheGroundAndSkyPassesRunFromFivePixelsAndTheSkyOnlyWithAShell) {
  auto& mars = static_cast<CGLAtmoPlanetVR&>(*scene->m_Mars);
  struct Case {
    const char* what;
    double pixels;
    bool noUpperAtmo;
    bool ground, sky;
  };
  // 4.9 and 5.02 lie on either side of the threshold; the small excess over 5 keeps rounding from
  // tipping the case the wrong way.
  const Case cases[] = {{"4.9 pixels", 4.9, false, false, false},
                        {"5 pixels", 5.02, false, true, true},
                        {"noupperatmo", 20, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    groups().clear();
    mars.setFlags(kNoUpperAtmo, c.noUpperAtmo);
    // Also clears whatever flags the description gave Mars, so that only the case's own flag can
    // hold back a pass.
    if (!c.noUpperAtmo) mars.setFlags(mars.description().flags, false);
    const Visual v = lookAt(mars, 200, c.pixels);
    ASSERT_NEAR(mars.getPixelSizeForMainViewpoint(), c.pixels, 0.05);
    // A value the ground pass replaces whenever it runs.
    glUseProgram(mars.getSurfaceProgram());
    // The ground pass sends 0 or 1 here, so a 7 that survives the draw means it did not run.
    // glUniform1f acts on the program in use, hence glUseProgram first.
    glUniform1f(glGetUniformLocation(mars.getSurfaceProgram(), "NoAtmo"), 7);
    clearTo(0, 0, 0, 1);
    // The qualified name bypasses virtual dispatch, so this very draw runs even if the object's
    // class overrides it.
    mars.CGLAtmoPlanetVR::draw(v, 0, 2);
    EXPECT_EQ(uniformOf(mars.getSurfaceProgram(), "NoAtmo") != 7, c.ground);
    EXPECT_EQ(opened("Drawing Atmo for Mars"), c.sky);
  }
}

// A body whose shell is no larger than its globe.
class Shellless : public CGLAtmoPlanetVR {
 public:
  Shellless() : CGLAtmoPlanetVR("venusVR") {
    // With both radii equal the shell has no thickness, and a scale that divides by the thickness
    // would be infinite. The constants are changed first and then reset from.
    m_Constants.outer = m_Constants.inner;
    resetConstants();
  }
};

TEST_F(Atmosphere, ABodyWithoutAShellHasNoSkyPassAndAFiniteScale) {
  Shellless venus;
  venus.updatePosition(Visual{});
  EXPECT_FALSE(venus.hasSkyPass());
  const Visual v = lookAt(venus, 20);
  venus.draw(v, 0, 2);
  EXPECT_FALSE(opened("Drawing Atmo for Venus"));
  // Exactly 0 is expected in both programs, which also rules out an infinity or a NaN.
  EXPECT_EQ(uniformOf(venus.getSurfaceProgram(), "fScale"), 0.0f);
  EXPECT_EQ(uniformOf(venus.getSkyProgram(), "fScale"), 0.0f);
}

TEST_F(Atmosphere, NightVisionDimsTheGroundAndFarCamerasDropTheAir) {
  auto& jupiter = static_cast<CGLAtmoPlanetVR&>(*scene->m_Jupiter);
  struct Case {
    bool nightVision;
    double radii;
    float overall, noAtmo;
  };
  // 20 and 101 radii lie on either side of the distance at which NoAtmo turns from 0 to 1.
  // OverallIntensity is -1 without night vision. All of these values are exact in a float, so
  // plain equality works.
  for (const Case& c : {Case{false, 20, -1, 0}, Case{true, 20, 0.25f, 0}, Case{false, 101, -1, 1}}) {
    SCOPED_TRACE(testing::Message() << "night vision " << c.nightVision << ", " << c.radii << " radii");
    if (c.nightVision)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    const Visual v = lookAt(jupiter, c.radii);
    jupiter.CGLAtmoPlanetVR::draw(v, 0, 2);
    EXPECT_EQ(uniformOf(jupiter.getSurfaceProgram(), "OverallIntensity"), c.overall);
    EXPECT_EQ(uniformOf(jupiter.getSurfaceProgram(), "NoAtmo"), c.noAtmo);
  }
}

TEST_F(Atmosphere, HoveringPutsTheGroundCameraAtTheHeightAndTheSkyCameraOneAndAHalfRadiiOut) {
  auto& neptune = static_cast<CGLAtmoPlanetVR&>(*scene->m_Neptune);
  const double inner = neptune.constants().inner;
  const double d = 6 * inner;
  Visual v = lookAt(neptune, 6);
  const uint32_t ground = neptune.getSurfaceProgram(), sky = neptune.getSkyProgram();

  neptune.CGLAtmoPlanetVR::draw(v, 0, 2);  // mode 1: the camera vector from the body to the eye
  const Vec3D c = sub(CGLViewState::current().viewer, neptune.getPositionD());
  EXPECT_EQ(intOf(ground, "iMode"), 1);
  const Vec3D g1 = vectorOf(ground, "v3CameraPos");
  EXPECT_NEAR(g1.x, c.x, 1e-6);
  EXPECT_NEAR(g1.z, c.z, 1e-6);
  // The sky camera stands 1.5 inner radii farther out than the eye: an eye 6 inner radii from the
  // centre gives 7.5.
  EXPECT_NEAR(uniformOf(sky, "fCameraHeight"), length(c) + 1.5 * inner, 1e-6 * length(c));

  CGLViewState::current().hover = true;
  neptune.setHoverTarget(true);
  // The hover distance is negative, while the camera z read back is positive.
  v.hoverDistance = -d;
  neptune.CGLAtmoPlanetVR::draw(v, 0, 2);
  EXPECT_EQ(intOf(ground, "iMode"), 3);
  EXPECT_EQ(intOf(sky, "iMode"), 3);
  const Vec3D g3 = vectorOf(ground, "v3CameraPos");
  EXPECT_EQ(g3.x, 0);
  EXPECT_EQ(g3.y, 0);
  // The ground camera is measured from the surface, 6 - 1 = 5 inner radii; the sky camera below
  // from the centre, 6 + 1.5 = 7.5.
  EXPECT_NEAR(g3.z, d - inner, 1e-6 * d);
  const Vec3D s3 = vectorOf(sky, "v3CameraPos");
  EXPECT_NEAR(s3.z, d + 1.5 * inner, 1e-6 * d);
  EXPECT_NEAR(uniformOf(sky, "fCameraHeight"), d + 1.5 * inner, 1e-6 * d);
  neptune.setHoverTarget(false);
}

TEST_F(Atmosphere, TheEarthDrawsOnlyTheMoonForAnObserverOnItAndItsGlobeAtAnySizeOtherwise) {
  auto& earth = static_cast<CGLEarthVR&>(*scene->m_Earth);
  earth.setDrawState(CGLEarthVR::kObserverOnEarth);
  const Visual fromCentre = look(earth.getPositionD(), earth.getMoon()->getPositionD(), 0.1);
  scene->root().measureDistances(earth.getPositionD());
  earth.draw(fromCentre, 0, 2);
  EXPECT_TRUE(opened("Drawing moon"));
  EXPECT_FALSE(opened("Drawing Earth"));

  // From the Moon with a narrow field the Earth is under a pixel: still drawn.
  groups().clear();
  earth.setDrawState(kDrawStateShown);
  const Vec3D moon = earth.getMoon()->getPositionD();
  scene->root().measureDistances(moon);
  const Visual fromMoon = look(moon, earth.getPositionD(), 1.0);
  CGLViewState::current().viewer = moon;
  // Below five pixels Mars gets neither pass, so this makes sure the Earth's draw is tested under
  // that size.
  ASSERT_LT(earth.getPixelSizeForMainViewpoint(), 5);
  earth.draw(fromMoon, 0, 2);
  EXPECT_TRUE(opened("Drawing Earth"));
}

TEST_F(Atmosphere, TheEarthsIntensitiesFollowNightVisionAndHovering) {
  auto& earth = static_cast<CGLEarthVR&>(*scene->m_Earth);
  earth.setDrawState(kDrawStateShown);
  const double planet = earth.description().planetintensity, air = earth.description().atmointensity;
  // With a zero intensity, the halved and the full value would be the same and the cases below
  // would prove nothing.
  ASSERT_GT(planet, 0);
  ASSERT_GT(air, 0);
  struct Case {
    bool nightVision, hover;
    double planetIntensity, skyIntensity;
  };
  // Night vision halves only the ground's intensity; hovering doubles only the sky's, from half
  // the described value to all of it.
  for (const Case& c :
       {Case{false, false, planet, air / 2}, Case{true, false, planet / 2, air / 2}, Case{false, true, planet, air}}) {
    SCOPED_TRACE(testing::Message() << "night vision " << c.nightVision << ", hover " << c.hover);
    if (c.nightVision)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    Visual v = lookAt(earth, 4);
    CGLViewState::current().hover = c.hover;
    earth.setHoverTarget(c.hover);
    // The same four radii from the centre as lookAt uses, so the height above the surface is 4 - 1
    // = 3 radii whether hovering or not.
    v.hoverDistance = -4 * earth.getDisplayRadius();
    earth.draw(v, 0, 2);
    EXPECT_FLOAT_EQ(uniformOf(earth.getSurfaceProgram(), "PlanetIntensity"), c.planetIntensity);
    EXPECT_FLOAT_EQ(uniformOf(earth.getSkyProgram(), "AtmoIntensity"), c.skyIntensity);
    // The ground camera is the height above the surface in both modes.
    EXPECT_NEAR(uniformOf(earth.getSurfaceProgram(), "fCameraHeight"), 3 * earth.getDisplayRadius(),
                1e-3 * earth.getDisplayRadius());
  }
  earth.setHoverTarget(false);
}

TEST_F(Atmosphere, TheSkyLightDrawsOnlyOutsideSpaceflightWithFlagTwelveAndItsOwnIntensity) {
  auto& sky = static_cast<CGLLocalAtmosphere&>(*scene->m_LocalAtmosphere);
  const Vec3D earth = scene->m_Earth->getPositionD();
  const Visual v = look(earth, sub(earth, Vec3D{1, 0, 0}), 1.0);
  struct Case {
    bool spaceflight, flag12, drawn;
  };
  for (const Case& c : {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "spaceflight " << c.spaceflight << ", flag 12 " << c.flag12);
    groups().clear();
    CGLViewState::current().spaceflight = c.spaceflight;
    if (c.flag12)
      prefs().turnOn(OVPrefFlag::SkyLight);
    else
      prefs().turnOff(OVPrefFlag::SkyLight);
    // Back at the origin before each draw, so a position of non-zero length afterwards shows that
    // this draw moved it.
    sky.setPosition(0, 0, 0);
    scene->draw(v, 0, nullptr, 0);
    EXPECT_EQ(opened("Drawing skylight"), c.drawn);
    // Not drawn, not moved.
    EXPECT_EQ(length(sky.getPositionD()) > 0, c.drawn);
  }
  // The last case is the one that draws, so the program still holds what that draw sent.
  EXPECT_FLOAT_EQ(uniformOf(sky.getSkyProgram(), "AtmoIntensity"), 0.4f);
  // The Earth's sky gets half its described intensity, and half of 0.8 would also be 0.4. This
  // rules out that the 0.4 above came about that way.
  EXPECT_NE(sky.description().atmointensity, 0.8);
}

TEST(CloudMap, ACutOffOversizedOrMisshapenDownloadIsRefused) {
  const std::vector<uint8_t> whole = jpeg(64, 32);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool accepted;
  };
  // Half the file keeps the JPEG start but loses the end marker.
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  std::vector<uint8_t> huge = whole;
  huge.resize(CGLPlanetVR::kMaxCloudMapBytes + 1, 0);
  // Ends the padded data with the JPEG end marker FF D9, so that its size, one byte over the
  // limit, is what is left to refuse.
  huge[huge.size() - 2] = 0xFF, huge.back() = 0xD9;
  // A PNG signature followed by the JPEG end marker: looking at the last two bytes alone would
  // accept it.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xFF, 0xD9};
  // Each refused case aims at one rule. 4098 by 2049, for instance, keeps the 2:1 shape and breaks
  // only the width limit.
  const Case cases[] = {{"whole 2:1", whole, true},
                        {"cut off", cut, false},
                        {"over 16 MiB", huge, false},
                        {"square", jpeg(32, 32), false},
                        {"wider than 4096", jpeg(4098, 2049), false},
                        {"not a JPEG", png, false},
                        {"empty", {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ov::Image image;
    const auto problem = CGLPlanetVR::cloudMapProblem(c.bytes, image);
    // An empty result means the map is accepted; otherwise it holds the reason, which is printed
    // on failure.
    EXPECT_EQ(!problem, c.accepted) << (problem ? *problem : "");
    if (c.accepted) {
      EXPECT_EQ(image.width, 64);
    }
  }
}

TEST_F(Atmosphere, TheEarthWearsADownloadedCloudMapOnlyWhenItIsWhole) {
  const std::vector<uint8_t> whole = jpeg(64, 32);
  const std::string path = getDocumentsFilePath("clouds_4096.jpg");
  for (bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut off" : "whole");
    {
      // The inner block closes the stream, so the whole file is written before the Earth reads it.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(whole.data()),
                static_cast<std::streamsize>(cut ? whole.size() - 40 : whole.size()));
    }
    // A new Earth for each file, so that no texture from the previous round can satisfy the
    // checks.
    CGLEarthVR earth;
    // Start-up loads none of the globe's maps: the first globe draw does.
    EXPECT_EQ(earth.getCloudTexture(), 0u);
    EXPECT_EQ(earth.getNightTexture(), 0u);
    earth.loadGlobeMaps();
    EXPECT_EQ(earth.getCloudTexture() != 0, !cut);
    // A refused cloud map must not keep the night map from loading.
    EXPECT_NE(earth.getNightTexture(), 0u);
  }
  // Otherwise a later Earth could pick up this 64-pixel map from the documents folder.
  std::remove(path.c_str());
}

}  // namespace
