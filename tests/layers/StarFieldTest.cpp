// The star field drawn headless over tiny catalogues: sizes and light by
// magnitude, class colours and their recolouring, the dimmest magnitude,
// merged draws, tags, and the star under a tap.

#include "StarFieldFixture.h"

#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "support/AllocationCounter.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

namespace X = ExtendedStarRecord;
using namespace startest;

namespace {

class StarField : public StarFieldTest {
 protected:
  void SetUp() override {
    StarFieldTest::SetUp();
    prefs().turnOff(OVPrefFlag::StarNames);            // star names
    prefs().turnOff(OVPrefFlag::DeepStars);            // deep stars
    prefs().turnOff(OVPrefFlag::StarTags);             // tags
    prefs().turnOff(OVPrefFlag::EnhancedStarColours);  // enhanced colours
  }
};

TEST_F(StarField, ABrightStarIsBiggerAndBrighterThanAFaintOne) {
  // Sirius-like (code 6, V -1.4) and magnitude 6 (code 80), 25 degrees apart.
  engineWith({{-12.5, 0, 6, 20}, {12.5, 0, 80, 20}});
  aim(0, 0, 60);
  drawFrame();
  int bx = 0, by = 0, fx = 0, fy = 0;
  screenOf(-12.5, 0, bx, by);
  screenOf(12.5, 0, fx, fy);
  double brightSum = 0, faintSum = 0;
  int brightLit = 0, faintLit = 0;
  light(bx, by, 12, brightSum, brightLit);
  light(fx, fy, 12, faintSum, faintLit);
  EXPECT_GT(faintLit, 0);
  EXPECT_GT(brightLit, 4 * faintLit);
  EXPECT_GT(brightSum, 4 * faintSum);
  EXPECT_GT(pixelAt(bx, by)[0], pixelAt(fx, fy)[0]);
}

TEST_F(StarField, ClassColoursAndTheirRecolouring) {
  // Three stars of magnitude 1 in classes 0 (B-V 0), 3 (B-V 0.5) and 5 (code 0).
  const struct {
    uint8_t colourCode;
    int colourClass;
  } stars[] = {{30, 0}, {20, 3}, {0, 5}};
  engineWith({{-15, 0, 30, stars[0].colourCode}, {0, 0, 30, stars[1].colourCode}, {15, 0, 30, stars[2].colourCode}});
  aim(0, 0, 60);
  for (bool enhanced : {false, true}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "normal");
    if (enhanced) {
      prefs().turnOn(OVPrefFlag::EnhancedStarColours);
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::starColorUpdated);
    }
    drawFrame();
    for (int i = 0; i < 3; ++i) {
      int x = 0, y = 0;
      screenOf(-15 + 15 * i, 0, x, y);
      SCOPED_TRACE(testing::Message() << "class " << stars[i].colourClass);
      const float* want = CGLStarGlobeTerravue::classColour(stars[i].colourClass, enhanced);
      EXPECT_PIXEL_NEAR(pixelAt(x, y), want[0] * 255, want[1] * 255, want[2] * 255, 255, 14);
    }
  }
}

TEST_F(StarField, NothingFainterThanTheDimmestMagnitudeShown) {
  // At 60 degrees the dimmest magnitude is 7.0; at 5 degrees 11.5.
  struct Case {
    double fovDeg;
    uint8_t code;
    bool drawn;
  } cases[] = {{60, 85, true}, {60, 90, false}, {60, 150, false}, {5, 130, true}, {5, 136, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fovDeg << " degrees, code " << int(c.code));
    engineWith({{0, 0, c.code, 20}});
    aim(0, 0, c.fovDeg);
    drawFrame();
    double sum = 0;
    int lit = 0;
    light(kSize / 2, kSize / 2, 3, sum, lit);
    EXPECT_EQ(sum > 0, c.drawn) << sum;
  }
}

TEST_F(StarField, AWideViewIsOneDrawAndANarrowOneSkipsFarCells) {
  // Stars all round the sky, one per cell they fall in.
  std::vector<SkyStar> stars;
  for (int ra = 0; ra < 360; ra += 30)
    for (int dec = -60; dec <= 60; dec += 30) stars.push_back({double(ra), double(dec), 40, 20});
  CGLStarEngine& engine = engineWith(stars);
  CGLStarGlobeTerravue* globe = engine.engine().getStarGlobe();
  aim(0, 0, 100);
  drawFrame();
  // The box reaches the view's corners: cells 1xx to 9xx, every y and z, one
  // run of the buffer.
  EXPECT_EQ(globe->lastDrawCalls(), 1);
  EXPECT_EQ(globe->visibleCells().first[0], 1);

  aim(0, 0, 10);
  drawFrame();
  EXPECT_EQ(globe->visibleCells().first[0], 7);  // the view's side of the sky only
  EXPECT_GE(globe->lastDrawCalls(), 1);
  int lit = 0;
  double sum = 0;
  light(kSize / 2, kSize / 2, 3, sum, lit);
  EXPECT_GT(lit, 0);  // the star at RA 0, Dec 0
}

TEST_F(StarField, TagTexts) {
  auto greek = [](std::u16string text, int32_t units) {
    Extended e;
    std::memcpy(e.bytes.data() + X::kDesignationUTF16, text.data(), std::min<size_t>(24, 2 * text.size()));
    e.set<int32_t>(X::kDesignationUTF16Length, units);
    return e;
  };
  SkyStar bright{0, 0, 45, 20, 48915, 9};  // magnitude 2.5
  bright.extended = greek(u"\u03b1 CMa", 5).text(X::kDesignation, "HIP 32349").set<int32_t>(X::kSAO, 151881);
  SkyStar faint{1, 0, 85, 20, 0, 0};  // magnitude 6.5, no HD, no distance
  faint.extended = greek(u"\u03b2 CMa", 5);
  SkyStar longName{2, 0, 45, 20};
  longName.extended = greek(u"abcdefghijklmnop", 200).text(X::kDesignation, "\x84 CMa");
  CGLStarEngine& engine = engineWith({bright, faint, longName});
  CGLStarGlobeTerravue* globe = engine.engine().getStarGlobe();
  auto star = [&](uint32_t identifier) {
    for (const StarRecord& s : globe->catalogue().stars())
      if (s.identifier == identifier) return s;
    return StarRecord{};
  };
  StarRecord missing = star(100000);
  missing.identifier = 100003;  // past the extended file
  struct Case {
    StarRecord star;
    uint32_t kind;
    const char* text;  // nullptr: no tag
  } cases[] = {
      {star(100000), 1, "2.5"},
      {star(100000), 2, "\xCE\xB1 CMa"},
      {star(100001), 2, nullptr},         // magnitude 6.5: no designation tags
      {star(100002), 2, "abcdefghijkl"},  // the count is bounded by the 12 units
      {star(100000), 4, "HIP 32349"},
      {star(100002), 4, nullptr},  // a Greek byte is no UTF-8
      {star(100000), 8, "9"},
      {star(100001), 8, nullptr},  // distance 0
      {star(100000), 16, "48915"},
      {star(100001), 16, nullptr},  // HD 0
      {star(100000), 32, "151881"},
      {star(100001), 32, nullptr},  // SAO 0
      {missing, 1, "2.5"},
      {missing, 32, nullptr},  // no extended record: no tag
      {star(100000), 3, nullptr},
  };
  for (const Case& c : cases) {
    std::string text = "stale";
    const bool tagged = globe->getStarTagText(c.star, c.kind, text);
    EXPECT_EQ(tagged, c.text != nullptr) << c.star.identifier << " kind " << c.kind;
    if (c.text && tagged) {
      EXPECT_EQ(text, c.text) << c.star.identifier << " kind " << c.kind;
    }
  }
}

TEST_F(StarField, TheStarUnderATap) {
  SkyStar named{0, 0, 45, 20, 48915};
  named.extended.set<int32_t>(X::kRA, 0).set<int32_t>(X::kDec, 0).text(X::kDesignation, "\x84 CMa");
  SkyStar faint{1, 0, 120, 20};  // magnitude 10: fainter than shown at 60 degrees
  // On the equator the cell boundary x = 5120 lies at RA 77.65 degrees.
  SkyStar west{76.0, 0, 45, 20}, east{77.75, 0, 45, 20};
  CGLStarEngine& engine = engineWith({named, faint, west, east});
  aim(0, 0, 60);
  double x = 0, y = 0;
  cursorOf(0, 0, x, y);
  auto pick = engine.getClosestObjectToScreenLocation(visual, 0, BottomLeftPoint(x + 1, y), 0);
  ASSERT_TRUE(pick);
  EXPECT_EQ(ov::getInt(pick->row, "uuid"), 100000);
  EXPECT_EQ(ov::getString(pick->row, "bestname"), "\xCE\xB1 CMa");
  EXPECT_TRUE(ov::find(pick->row, "raRads")->isNumber());
  EXPECT_TRUE(ov::find(pick->row, "decRads")->isNumber());
  for (const char* key : {"ra", "dec", "RA_Radians", "DEC_Radians"}) EXPECT_TRUE(ov::find(pick->row, key)->isString());
  EXPECT_NEAR(ov::getDouble(pick->row, "pickSX").value_or(-1), x, 0.01);
  EXPECT_NEAR(ov::getDouble(pick->row, "pickSY").value_or(-1), y, 0.01);
  EXPECT_NEAR(ov::getDouble(pick->row, "worldX").value_or(0), kSkyRadius, 1.0);

  // On the faint star: the bright one is the nearest star shown ...
  cursorOf(1, 0, x, y);
  pick = engine.getClosestObjectToScreenLocation(visual, 0, BottomLeftPoint(x, y), 0);
  ASSERT_TRUE(pick);
  EXPECT_EQ(ov::getInt(pick->row, "uuid"), 100000);
  // ... and with a bias of -4 (limit magnitude 11) the faint one.
  pick = engine.getClosestObjectToScreenLocation(visual, -4, BottomLeftPoint(x, y), 0);
  ASSERT_TRUE(pick);
  EXPECT_EQ(ov::getInt(pick->row, "uuid"), 100001);

  // Just inside the western cell: only its star is searched, though the
  // eastern one is nearer on the screen.
  aim(77, 0, 10);
  cursorOf(77.6, 0, x, y);
  pick = engine.getClosestObjectToScreenLocation(visual, 0, BottomLeftPoint(x, y), 0);
  ASSERT_TRUE(pick);
  EXPECT_EQ(ov::getInt(pick->row, "uuid"), 100002);

  // A tap on a part of the sky whose cell holds no star.
  aim(180, 45, 60);
  EXPECT_FALSE(engine.getClosestObjectToScreenLocation(visual, 0, BottomLeftPoint(kSize / 2.0, kSize / 2.0), 0));
}

// The engine hands the pick over typed: the star's place as its record
// holds it (milli-degrees, J2000) in radians, as a J2000 place, and where it
// is drawn; the row handed on carries the same place and point.
TEST_F(StarField, ATappedStarIsHandedOverWithItsJ2000PlaceInRadians) {
  SkyStar sirius{101.287, -16.716, 45, 20, 48915};
  sirius.extended.set<int32_t>(X::kRA, 101287).set<int32_t>(X::kDec, -16716);
  CGLStarEngine& engine = engineWith({sirius});
  aim(101.287, -16.716, 60);
  double x = 0, y = 0;
  cursorOf(101.287, -16.716, x, y);
  const auto pick = engine.getClosestObjectToScreenLocation(visual, 0, BottomLeftPoint(x + 1, y), 0);
  ASSERT_TRUE(pick);
  ASSERT_TRUE(pick->j2000);
  EXPECT_FALSE(pick->ofDate);
  EXPECT_NEAR(pick->j2000->ra, 101.287 * kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(pick->j2000->dec, -16.716 * kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(pick->pickX, x, 0.01);
  EXPECT_NEAR(pick->pickY, y, 0.01);
  EXPECT_EQ(pick->kind, OVDataTypeStar);
  const SkyObject again = SkyObject::fromRecord(pick->row);
  ASSERT_TRUE(again.j2000);
  EXPECT_DOUBLE_EQ(again.j2000->ra, pick->j2000->ra);
  EXPECT_DOUBLE_EQ(again.pickX, pick->pickX);
}

TEST_F(StarField, PassesRunInTheirOrderAndByTheirFlags) {
  CGLStarEngine& engine = engineWith({{0, 0, 40, 20}});
  std::vector<std::string> order;
  using Pass = StarEngine::Pass;
  for (auto [pass, name] : {std::pair{Pass::SkyImages, "images"},
                            {Pass::Asterisms, "asterisms"},
                            {Pass::Constellations, "constellations"},
                            {Pass::MilkyWay, "milky way"}})
    engine.engine().setPass(pass, [&order, name = std::string(name)](const Visual&) { order.push_back(name); });
  aim(0, 0, 60);
  struct Case {
    bool asterisms, enhancedImages;
    std::vector<std::string> order;
  } cases[] = {
      {false, false, {"milky way", "constellations", "images"}},
      {true, false, {"milky way", "constellations", "asterisms", "images"}},
      {false, true, {"milky way", "constellations", "images", "images"}},
  };
  for (const Case& c : cases) {
    c.asterisms ? prefs().turnOn(OVPrefFlag::Asterisms) : prefs().turnOff(OVPrefFlag::Asterisms);
    c.enhancedImages ? prefs().turnOn(OVPrefFlag::EnhancedDeepSkyImages)
                     : prefs().turnOff(OVPrefFlag::EnhancedDeepSkyImages);
    order.clear();
    drawFrame();
    EXPECT_EQ(order, c.order);
  }
  engine.engine().setPass(Pass::MilkyWay, {});
  order.clear();
  drawFrame();
  EXPECT_EQ(order.front(), "constellations");
}

TEST_F(StarField, StarNamesShowAboveFourteenDegreesAndGoBelowTen) {
  prefs().turnOn(OVPrefFlag::StarNames);
  engineWith({{0, 0, 40, 20}});  // no star near Sirius: whatever is lit there is its name
  const struct {
    double fovDeg;
    bool shown;
  } cases[] = {{20, true}, {14.5, true}, {9.5, false}};
  for (const auto& c : cases) {
    aim(101.29, -16.72, c.fovDeg);
    drawFrame();
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) lit += pixelAt(x, y)[2] > 40;
    EXPECT_EQ(lit > 0, c.shown) << c.fovDeg << " degrees: " << lit;
  }
}

TEST_F(StarField, AFrameAllocatesNothing) {
  CGLStarEngine::resetForTesting();
  CGLStarEngine& engine = *CGLStarEngine::getObject(true);  // the committed catalogues
  for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::DeepStars, OVPrefFlag::StarTags}) prefs().turnOn(flag);
  prefs().setStarTags(2);
  for (double fov : {90.0, 20.0, 8.0}) {
    aim(83, 2, fov);
    drawFrame();  // the first frame at 8 degrees loads the deep-star segments
    ovtest::AllocationCounter allocations;
    engine.draw(visual);
    EXPECT_EQ(allocations.count(), 0) << fov << " degrees";
  }
}

TEST_F(StarField, TheDrawnTableLivesInItsBufferAloneOnceUploaded) {
  // The committed catalogue: the renderer keeps the stars (picking, tags)
  // and their order per cell; the vertices made from them for drawing go to
  // GL and leave the heap. A recolouring builds them again from the stars.
  CGLStarEngine::resetForTesting();
  CGLStarEngine& engine = *CGLStarEngine::getObject(true);
  CGLStarGlobeTerravue* globe = engine.engine().getStarGlobe();
  ASSERT_NE(globe, nullptr);
  const size_t stars = globe->catalogue().stars().size();
  ASSERT_GT(stars, 100000u);
  const size_t tables = stars * (sizeof(StarRecord) + sizeof(uint32_t));
  EXPECT_LE(globe->heldTableBytes(), tables);
  prefs().turnOn(OVPrefFlag::EnhancedStarColours);
  globe->rebuildBuffers();
  EXPECT_LE(globe->heldTableBytes(), tables);
  aim(83, 2, 60);
  drawFrame();
  int lit = 0;
  double sum = 0;
  light(kSize / 2, kSize / 2, kSize / 2, sum, lit);
  EXPECT_GT(lit, 0);  // Orion's stars still drawn from the buffer
}

TEST_F(StarField, TheCatalogueAsksTheEngineForStarRecords) {
  SkyStar named{0, 0, 45, 20, 48915};
  named.extended.set<int32_t>(X::kSAO, 151881);
  engineWith({named});
  auto record = OVDatabaseManager::getObject().getDataWithUUID(100000);
  ASSERT_TRUE(record);
  EXPECT_EQ(ov::getString(*record, "bestname"), "SAO 151881");
  EXPECT_EQ(ov::getInt(*record, "uuid"), 100000);
  EXPECT_FALSE(OVDatabaseManager::getObject().getDataWithUUID(100001));  // past the file
  CGLStarEngine::resetForTesting();
  EXPECT_FALSE(OVDatabaseManager::getObject().getDataWithUUID(100000));
}

// A start reads the shipped catalogue ahead on a worker; the renderer made
// later takes that reading when it is of the file it loads. A reading not
// taken is dropped by a quit (the reset) or by the next start's, even while
// it still runs, and one of another file is not used.
TEST_F(StarField, TheCatalogueReadAheadIsTheFileTheRendererLoads) {
  auto stars = [] {
    const CGLStarGlobeTerravue* globe = CGLStarGlobeTerravue::getStarGlobe();
    std::vector<uint32_t> ids;
    if (globe)
      for (const StarRecord& star : globe->catalogue().stars()) ids.push_back(star.identifier);
    return ids;
  };
  CGLStarEngine::getObject(true);  // the shipped catalogue, read here
  const std::vector<uint32_t> shipped = stars();
  const size_t heldBytes = CGLStarGlobeTerravue::getStarGlobe()->heldTableBytes();
  ASSERT_GT(shipped.size(), 100000u);

  struct Case {
    const char* name;
    int readings;         // starts that read ahead before the renderer is made
    bool quitBeforeMade;  // the reset of a quit comes between
  };
  for (const Case& c : {Case{"one start", 1, false}, Case{"a second start", 2, false}, Case{"a quit", 1, true}}) {
    SCOPED_TRACE(c.name);
    CGLStarEngine::resetForTesting();
    for (int i = 0; i < c.readings; ++i) CGLStarGlobeTerravue::readCatalogueAhead();
    if (c.quitBeforeMade) CGLStarEngine::resetForTesting();
    CGLStarEngine::getObject(true);
    EXPECT_TRUE(stars() == shipped);
    EXPECT_EQ(CGLStarGlobeTerravue::getStarGlobe()->heldTableBytes(), heldBytes);
  }

  // Read ahead of a small catalogue, made over the shipped one.
  engineWith({{10, 20, 45, 20}});
  ASSERT_EQ(stars().size(), 1u);
  CGLStarEngine::resetForTesting();
  CGLStarGlobeTerravue::readCatalogueAhead();
  CGLStarGlobeTerravue::useCatalogueFiles({}, {});
  CGLStarEngine::getObject(true);
  EXPECT_TRUE(stars() == shipped);
}

}  // namespace
