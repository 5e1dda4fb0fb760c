// Sky images of the deep-sky collections: the file reader, the placement by
// corners, the visibility range, the enhanced-image flag, and pictures that
// are missing. The fixture writes two XML files for M42 and M43 and two
// small pictures; no photograph ships with the program.

#include <cstring>
#include <fstream>

#include "DSOFixture.h"
#include "gfx/CGLTexture3D.h"
#include "platform/media/Image.h"

namespace {

class DSOSkyImageTest : public DSOTest {
 protected:
  void SetUp() override {
    DSOTest::SetUp();
    dsotest::writeSkyImages(m_Bundle);
    // Only the pictures: no points, symbols or names.
    OVPrefs::getObject().turnOff(OVPrefFlag::DeepSky);
  }

  void drawMessier(double fovDegrees) {
    clearTo(0, 0, 0, 1);
    Visual& v = aim(dsotest::kM42, fovDegrees);
    collection("Messier").draw(v.catalogueModelview, v.projection, false);
  }
};

}  // namespace

TEST(DSOSkyImageFile, TheLastElementGivesTheAttributes) {
  struct Case {
    const char* text;
    std::optional<std::string> realImage;  // nothing: no dictionary at all
  } cases[] = {
      {"<images><image realImage=\"a.png\"/><image realImage=\"b.png\"/></images>", "b.png"},
      {"<image realImage=\"a.png\"/>", "a.png"},
      {"<images><image realImage=\"a.png\"/><image realImage=\"b.p", "a.png"},  // breaks off in the second
      {"<image realImage=\"a.png\"/><broken", "a.png"},
      {"<image/>", ""},
      {"", std::nullopt},
      {"not xml at all", std::nullopt},
      {"<image realImage=\"a.png\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto dict = CGLDSOCollection::readSkyImageFile(c.text, std::strlen(c.text));
    ASSERT_EQ(dict.has_value(), c.realImage.has_value());
    if (dict) {
      const ov::Value* real = ov::find(*dict, "realImage");
      EXPECT_EQ(real ? real->toString() : "", *c.realImage);
    }
  }
}

TEST_F(DSOSkyImageTest, ImagesAreReadWithTheirOwnRangesAndMissingPicturesLeftOut) {
  CGLDSOCollection& messier = collection("Messier");
  const auto& images = messier.getSkyImages();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(best(messier.recordAt(images[0].record)), "M42");
  EXPECT_DOUBLE_EQ(images[0].maxFOV, 60);
  EXPECT_DOUBLE_EQ(images[0].minFOV, 5);
  EXPECT_TRUE(images[0].realImage && images[0].enhancedImage);
  // M43's range is its own whole sky, not the one read before it.
  EXPECT_EQ(best(messier.recordAt(images[1].record)), "M43");
  EXPECT_DOUBLE_EQ(images[1].maxFOV, 100);
  EXPECT_DOUBLE_EQ(images[1].minFOV, 1);
  EXPECT_FALSE(images[1].realImage);
  EXPECT_TRUE(images[1].enhancedImage);
  EXPECT_TRUE(logged("gone.png"));
  const ov::Value* dict = ov::find(*messier.objectAtIndex(2), "skyImageDictKey");
  ASSERT_TRUE(dict && dict->dict());
  EXPECT_EQ(str(*dict->dict(), "realImage"), "M42_real.png");

  // Corners on the sky sphere, in the order lower left, upper left, lower
  // right, upper right.
  const float* corners = images[0].realImage->getSquareVertexData();
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(CGLDSOCollection::getCornerInRectCoords(images[0].dict, "ur", x, y, z));
  EXPECT_NEAR(corners[24], x, 0.01);
  EXPECT_NEAR(corners[25], y, 0.01);
  EXPECT_NEAR(corners[26], z, 0.01);
  EXPECT_NEAR(std::hypot(x, y, z), CGLDSOCollection::kSkyRadius, 0.01);
  EXPECT_NEAR(y, CGLDSOCollection::kSkyRadius * std::sin(dsotest::kM42.dec + kRadiansPerDegree), 0.01);
  ov::Dict partial = images[0].dict;
  partial.erase("ul_dec");
  EXPECT_FALSE(CGLDSOCollection::getCornerInRectCoords(partial, "ul", x, y, z));
  partial["ul_dec"] = "north";
  EXPECT_FALSE(CGLDSOCollection::setCornersToRectCoords(*images[0].realImage, partial));
}

TEST_F(DSOSkyImageTest, ImagesDrawWithDeepSkyOffUpsideUpAndSwapWithTheEnhancedFlag) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::EnhancedDeepSkyImages);
  drawMessier(10);
  EXPECT_EQ(collection("Messier").lastPass().skyImages, 2u - 1u) << "M43 has no real picture";
  // The 2-degree square spans 12.8 points at 10 degrees: red above, green
  // below, at three quarters of full strength.
  EXPECT_PIXEL_NEAR(pixelAt(32, 29), 191, 0, 0, 255, 3);
  EXPECT_PIXEL_NEAR(pixelAt(32, 35), 0, 191, 0, 255, 3);
  EXPECT_PIXEL_NEAR(pixelAt(32, 45), 0, 0, 0, 255, 0);  // nothing outside the square

  prefs.turnOn(OVPrefFlag::EnhancedDeepSkyImages);
  drawMessier(10);
  EXPECT_EQ(collection("Messier").lastPass().skyImages, 2u);
  EXPECT_PIXEL_NEAR(pixelAt(32, 29), 0, 0, 191, 255, 3);

  // The strength follows the range: 60 degrees and wider nothing, half way
  // to 5 degrees half of it (then capped at 0.75).
  struct Case {
    double fov;
    size_t drawn;
    int blue;
  } cases[] = {{61, 1, -1}, {32.5, 2, 128}, {5, 2, 191}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fov);
    drawMessier(c.fov);
    EXPECT_EQ(collection("Messier").lastPass().skyImages, c.drawn) << "M43's range is the whole sky";
    if (c.blue >= 0) {
      EXPECT_NEAR(pixelAt(32, 32)[2], c.blue, 3);
    }
  }
}

TEST_F(DSOSkyImageTest, FileNamesStayInTheirFolder) {
  CGLDSOCollection& messier = collection("Messier");
  EXPECT_TRUE(messier.load("M42.xml"));
  for (const char* name : {"../M42.xml", "SkyImages/M42.xml", "/etc/passwd", "", "..", "missing.xml"})
    EXPECT_FALSE(messier.load(name)) << name;
}
