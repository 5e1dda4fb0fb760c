// The deep guide stars drawn headless: from small zone files the test writes,
// and from the committed ones through the star engine.

#include "StarFieldFixture.h"

#include <filesystem>

using namespace startest;

namespace {

// A zone index of 30 cells of 12 degrees per zone, one segment each (zone k,
// cell c: segment 30k + c), with `stars` in segment 0 (RA 0-12, Dec 0-7.5).
std::string writeGuideStars(int stars) {
  const std::string dir = ovtest::makeTempDir("gsc");
  std::vector<uint8_t> large, small, offsets, zone;
  for (int16_t v : {int16_t{21}, int16_t{0}, int16_t{1}}) put(large, v);
  for (int16_t v : {int16_t{22}, int16_t{0}, int16_t{1}}) put(small, v);
  for (int k = 0; k < 24; ++k) {
    put(large, int16_t{30});
    put(large, static_cast<uint16_t>(30 * k + 1));
    for (int c = 0; c < 30; ++c) {
      put(small, static_cast<int16_t>(30 * k + c + 1));
      put(small, int16_t{1});
    }
  }
  while (small.size() < 6 + 4 * 732) put(small, int32_t{0x00010001});
  for (int s = 0; s < 9537; ++s) {
    put(offsets, int32_t{0});
    put(offsets, static_cast<uint32_t>(s == 0 ? stars : 0));
  }
  for (int i = 0; i < stars; ++i) {
    const FileStar f = fileStar({6 + 0.2 * (i % 5), 3.75 + 0.2 * (i / 5)});
    for (float v : {f.x, f.z, -f.y}) put(zone, v);  // drawing axes
    put(zone, int16_t{900});                        // V 9.00
    put(zone, int16_t{0});
  }
  writeFile(dir, "large.idx", large);
  writeFile(dir, "small.idx", small);
  writeFile(dir, "segmentOffsetIndex.16.idx", offsets);
  writeFile(dir, "N0000.16.bgsc", zone);
  return dir;
}

class DeepStars : public StarFieldTest {
 protected:
  void SetUp() override {
    StarFieldTest::SetUp();
    prefs().turnOff(OVPrefFlag::StarNames);
    prefs().turnOff(OVPrefFlag::StarTags);
  }
  int loggedLines(const std::string& fragment) {
    int n = 0;
    for (const auto& line : logLines()) n += line.find(fragment) != std::string::npos;
    return n;
  }
};

TEST_F(DeepStars, SegmentsUnderTheViewAreLoadedAndDrawn) {
  CGLHubbleGSC gsc(writeGuideStars(20));
  aim(6.4, 4.15, 8);
  clearTo(0, 0, 0, 1);
  ASSERT_TRUE(gsc.draw(visual.catalogueModelview, visual.projection));
  EXPECT_EQ(gsc.lastStarsDrawn(), 20u);
  EXPECT_EQ(gsc.lastDrawCalls(), 1);                        // the one segment that holds stars
  EXPECT_NEAR(gsc.lastPointSize(), 30 * 0.55 * 0.4, 1e-4);  // tablet, render scale 2, 8 degrees
  int x = 0, y = 0;
  screenOf(6.4, 4.15, x, y);
  double sum = 0;
  int lit = 0;
  light(x, y, 1, sum, lit);
  EXPECT_GT(lit, 0);

  int released = 0;
  gsc.releaseSegments(released);
  EXPECT_EQ(released, 1);  // segments without stars hold no buffers
  EXPECT_EQ(gsc.loadedSegments(), 0);
  gsc.releaseSegments(released);
  EXPECT_EQ(released, 1);  // nothing loaded since

  aim(6.4, 4.15, 12);  // exactly 12 degrees: size factor 0
  EXPECT_FALSE(gsc.draw(visual.catalogueModelview, visual.projection));
}

TEST_F(DeepStars, WithoutIndexFilesNothingIsDrawnAndTheProgramGoesOn) {
  const std::string dir = writeGuideStars(5);
  for (const char* missing : {"segmentOffsetIndex.16.idx", "large.idx", "N0000.16.bgsc"}) {
    SCOPED_TRACE(missing);
    const std::string copy = ovtest::makeTempDir("gsc");
    std::filesystem::copy(dir, copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy + "/" + missing);
    logLines().clear();
    CGLHubbleGSC gsc(copy);
    aim(6.4, 4.15, 8);
    for (int frame = 0; frame < 3; ++frame) gsc.draw(visual.catalogueModelview, visual.projection);
    EXPECT_EQ(gsc.lastStarsDrawn(), 0u);
    EXPECT_EQ(loggedLines("deep stars"), 1);
  }
}

TEST_F(DeepStars, TheEngineDrawsThemBelowTwelveDegreesAndReleasesThemBeyondSeventeen) {
  prefs().turnOn(OVPrefFlag::DeepStars);
  engineWith({{305, 40, 60, 20}});
  aim(305, 40, 8);  // toward Cygnus, on the committed files
  drawFrame();
  CGLHubbleGSC* deep = CGLStarEngine::getObject(false)->engine().deepStars();
  ASSERT_NE(deep, nullptr);
  EXPECT_GT(deep->lastStarsDrawn(), 2000u);
  const int loaded = deep->loadedSegments();
  EXPECT_GT(loaded, 0);

  aim(305, 40, 15);  // between 12 and 17 degrees: kept, not drawn
  drawFrame();
  EXPECT_EQ(deep->loadedSegments(), loaded);

  prefs().setStarLimitingMagnitude(9);  // a limit of its own: neither drawn nor released
  aim(305, 40, 20);
  drawFrame();
  EXPECT_EQ(deep->loadedSegments(), loaded);

  prefs().setStarLimitingMagnitude(100);
  drawFrame();
  EXPECT_EQ(deep->loadedSegments(), 0);
}

TEST_F(DeepStars, WithoutTheFolderOnlyTheMainStarsAreDrawn) {
  prefs().turnOn(OVPrefFlag::DeepStars);
  CGLHubbleGSC::useFolder(ovtest::makeTempDir("nogsc") + "/gsc");
  engineWith({{305, 40, 60, 20}});
  aim(305, 40, 8);
  logLines().clear();
  for (int frame = 0; frame < 3; ++frame) drawFrame();
  EXPECT_EQ(CGLStarEngine::getObject(false)->engine().deepStars()->lastStarsDrawn(), 0u);
  EXPECT_EQ(loggedLines("deep stars"), 1);
  double sum = 0;
  int lit = 0;
  light(kSize / 2, kSize / 2, 2, sum, lit);
  EXPECT_GT(lit, 0);  // the main star at the centre
}

}  // namespace
