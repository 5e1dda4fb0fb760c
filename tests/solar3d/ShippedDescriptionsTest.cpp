// The planet descriptions the program ships, against the catalogue and the
// astronomy engine they must agree with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "astro/OVAstroLib.h"
#include "catalogue/CatalogueFixture.h"
#include "core/CoreFixture.h"
#include "platform/foundation/Paths.h"
#include "solar3d/CGLPlanetDescription.h"
#include "solar3d/CGLPlanetReader.h"

namespace {

// The catalogue singletons are reset before and after each test, so none made by another test is
// used here and none made here is left behind.
class ShippedDescriptions : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    cattest::resetCatalogueSingletons();
  }
  void TearDown() override {
    cattest::resetCatalogueSingletons();
    CoreTest::TearDown();
  }

  // The names are file stems, without folder or extension, as the reader's load is given them.
  // Directory order is unspecified, so they are sorted to keep runs alike.
  static std::vector<std::string> descriptionNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OV_RESOURCES_DIR) + "/solar"))
      if (entry.path().extension() == ".xml") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST_F(ShippedDescriptions, EveryBodyReadsCleanlyAndMatchesItsCatalogueRow) {
  const std::vector<std::string> names = descriptionNames();
  // Stops an empty or incomplete folder from passing simply because the loop has little to check.
  ASSERT_EQ(names.size(), 35u);
  std::set<std::string> bodies;
  for (const std::string& file : names) {
    SCOPED_TRACE(file);
    CGLPlanetReader reader;
    // A failed ASSERT leaves the whole test, so the files after this one go unchecked.
    ASSERT_TRUE(reader.load(file));
    EXPECT_EQ(reader.error(), "");
    CGLPlanetDescription d;
    ASSERT_TRUE(d.read(reader.getDataDict(), 3));
    // The message is evaluated only on failure, when there is a problem to dereference.
    EXPECT_FALSE(d.problem()) << *d.problem();
    EXPECT_EQ(d.systemscale, 1);  // the planets table reads moon directions back from the scene
    // Inserted before the early continues below, so the atmosphere and the Sun count in the final
    // comparison too.
    bodies.insert(d.name);

    // Every file a description names is in the bundle.
    for (const std::string& resource : {d.surfaceTexture, d.pointTexture}) {
      // A description may leave a texture out; only a name that is given must lead to a file.
      if (!resource.empty()) {
        EXPECT_FALSE(ov::Paths::resourcePath(resource).empty()) << resource;
      }
    }
    if (!d.shadersurface.empty()) {
      // A shader name stands for a pair of files, and both must be there.
      EXPECT_FALSE(ov::Paths::resourcePath(d.shadersurface, "vert").empty()) << d.shadersurface;
      EXPECT_FALSE(ov::Paths::resourcePath(d.shadersurface, "frag").empty()) << d.shadersurface;
    }

    // The atmosphere has uuid 0 and is not looked up in the catalogue or the engine.
    if (d.name == "localatmosphere") {
      EXPECT_EQ(d.uuid, 0);
      continue;
    }
    // The catalogue row of the uuid is this body, with the same parent.
    auto row = OVDatabaseManager::getObject().getDataWithUUID(d.uuid);
    ASSERT_TRUE(row) << d.uuid;
    EXPECT_EQ(ov::find(*row, "searchname")->toString(), d.name);
    const std::string parent = lower(ov::find(*row, "parent")->toString());
    EXPECT_EQ(parent == "sun" ? "<none>" : parent, d.parent);
    EXPECT_EQ(ov::find(*row, "displayname")->toString(), d.displayname);

    // The engine knows the body under that name and parent.
    if (d.name == "sun") continue;
    Vec3D p;
    double lon = 0, lat = 0, dist = 0, rot = 0;
    getHelioLocation(d.name, d.parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
    // The distance starts at 0, so a body the engine leaves unset fails here.
    EXPECT_GT(dist, 0.0001) << "the engine has no body " << d.name << " of " << d.parent;
  }
  // The bodies the controller measures Sun occlusion by, and the Sun.
  const std::set<std::string> expected = {"sun",      "localatmosphere", "mercury", "venus",   "earth",    "moon",
                                          "mars",     "phobos",          "deimos",  "jupiter", "io",       "callisto",
                                          "ganymede", "europa",          "saturn",  "rhea",    "titan",    "enceladus",
                                          "dione",    "mimas",           "iapetus", "phoebe",  "hyperion", "tethys",
                                          "uranus",   "ariel",           "miranda", "oberon",  "titania",  "umbriel",
                                          "neptune",  "triton",          "nereid",  "pluto",   "charon"};
  // The set drops duplicates, so 35 files can match these 35 names only if each describes a
  // different body.
  EXPECT_EQ(bodies, expected);
}
