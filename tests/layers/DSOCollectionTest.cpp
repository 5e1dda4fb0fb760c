// The deep-sky collections on the fixture catalogue: what they load and in
// which order, the records and vertices they keep, the field-of-view rules
// of their passes, the pick, and the cloud's favourite marks.

#include <set>

#include "DSOFixture.h"
#include "catalogue/OVConstellationNames.h"
#include "core/OVNotificationName.h"
#include "gfx/CGLSkyLabel.h"
#include "layers/CGLNGCCollection.h"

namespace {

std::vector<std::string> names(CGLDSOCollection& c) {
  std::vector<std::string> out;
  for (size_t i = 0; i < c.recordCount(); ++i) out.push_back(str(c.recordAt(i), "bestname"));
  return out;
}

}  // namespace

TEST_F(DSOTest, EachCatalogueLoadsItsRowsInOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(names(collection("Messier")), (V{"M31", "M32", "M42", "M43", "M98", "M99", "M110"}));
  EXPECT_EQ(names(collection("Caldwell")), (V{"C14", "C20", "C99"}));
  // NGC by number (the suffixed object after its number), then the objects
  // without an NGC number by their own designation: none of them first.
  EXPECT_EQ(names(collection("NGC")),
            (V{"NGC 1", "NGC 2", "NGC 3", "NGC 169", "NGC 169A", "NGC 891", "NGC 4190", "IC 10", "IC 434"}));
  for (const auto& [catalog, c] : manager().getCollections()) {
    EXPECT_EQ(c->getVertexList().size(), c->recordCount()) << catalog;
    EXPECT_EQ(c->getNames().getLabels().size(), c->recordCount()) << catalog;
  }
  std::vector<std::string> order;
  for (const auto& [catalog, c] : manager().getCollections()) order.push_back(catalog);
  EXPECT_EQ(order, (V{"Messier", "Caldwell", "NGC"}));
}

TEST_F(DSOTest, RecordsCarryTheirNumberAndPreparedKeys) {
  ObjectRecord& m31 = *collection("Messier").objectAtIndex(0);
  EXPECT_EQ(num(m31, "primaryIDKey"), 31);
  EXPECT_NEAR(num(m31, "RA_Radians"), dsotest::kM31.ra, 1e-12);
  EXPECT_EQ(str(m31, "comboname"), "M31 - Andromeda Galaxy");
  EXPECT_EQ(num(collection("Caldwell").recordAt(1), "primaryIDKey"), 20);
  CGLDSOCollection& ngc = collection("NGC");
  EXPECT_EQ(num(*ngc.objectAtIndex(5), "primaryIDKey"), 891);
  EXPECT_EQ(str(*ngc.objectAtIndex(8), "primaryIDKey"), "IC 434");

  // M43 carries its own label fade: shown below 5 degrees, gone above 20.
  ObjectRecord& m43 = *collection("Messier").objectAtIndex(3);
  EXPECT_DOUBLE_EQ(num(m43, "fadeInTopFOV"), 0.3490658503988659);
  EXPECT_DOUBLE_EQ(num(m43, "fadeInBottomFOV"), 0.08726646259971647);
  EXPECT_EQ(num(m43, "alignTop"), 20);
  const auto& labels = collection("Messier").getNames().getLabels();
  EXPECT_DOUBLE_EQ(labels[3]->getFadeFactor(4 * kRadiansPerDegree), 1);
  EXPECT_NEAR(labels[3]->getFadeFactor(12.5 * kRadiansPerDegree), 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(labels[3]->getFadeFactor(21 * kRadiansPerDegree), 0);
  // Without values of its own (70 and 55, compared in radians) a name never fades.
  EXPECT_DOUBLE_EQ(labels[0]->getFadeFactor(179 * kRadiansPerDegree), 1);

  EXPECT_EQ(collection("Messier").getObjectForUUID(10221), collection("Messier").objectAtIndex(1));
  EXPECT_EQ(collection("Messier").getObjectForUUID(10891), nullptr);
  EXPECT_EQ(collection("Messier").getImageWithID(99), collection("Messier").objectAtIndex(5));
}

TEST_F(DSOTest, VerticesTakeTheClassColourCodeAndSymbol) {
  struct Case {
    const char* catalog;
    size_t index;
    float r, g, b, magnitude;
    uint64_t code;
    bool glyph;
  } cases[] = {
      {"Messier", 0, 1.0f, 0.55f, 0.55f, 3.44f, 1, true},  // M31, galaxy
      {"Messier", 2, 1.0f, 0.5f, 0.7f, 4.0f, 9, true},     // M42, H II region
      {"Caldwell", 0, 1.0f, 1.0f, 0.5f, 3.7f, 4, true},    // C14, open cluster
      {"Caldwell", 2, 0.6f, 0.6f, 0.6f, 15.0f, 0, true},   // C99: dark nebula, no magnitude: faint
      {"NGC", 0, 1.0f, 0.55f, 0.55f, 15.0f, 1, true},      // NGC 1: no magnitude
      {"NGC", 2, 0.5f, 0.5f, 0.5f, 13.0f, 0, true},        // NGC 3: "NF"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.catalog) + " " + std::to_string(c.index));
    const _DSOVertex& v = collection(c.catalog).getVertexList()[c.index];
    EXPECT_FLOAT_EQ(v.color[0], c.r);
    EXPECT_FLOAT_EQ(v.color[1], c.g);
    EXPECT_FLOAT_EQ(v.color[2], c.b);
    EXPECT_FLOAT_EQ(v.color[3], 1.0f);
    EXPECT_FLOAT_EQ(v.magnitude, c.magnitude);
    EXPECT_FLOAT_EQ(v.brightness, 64 - c.magnitude);
    EXPECT_EQ(v.subclass, c.code);
    EXPECT_EQ(v.glyph != nullptr, c.glyph);
    EXPECT_EQ(v.glyphSlot >= 0, c.glyph);
  }
  // On the sky sphere, in the drawing frame.
  const _DSOVertex& m31 = collection("Messier").getVertexList()[0];
  EXPECT_NEAR(std::hypot(m31.position[0], m31.position[1], m31.position[2]), 23936, 0.01);
  EXPECT_NEAR(m31.position[1], 23936 * std::sin(dsotest::kM31.dec), 0.01);
}

TEST(DSOSubclassCodes, EachClassHasItsCode) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"Gxy", 1},    {"PN", 2},     {"Ast", 3},   {"OC", 4},   {"OC+Neb", 5}, {"GC", 6},  {"SNR", 7},
      {"GxyCld", 8}, {"HIIRgn", 9}, {"MWSC", 10}, {"Neb", 11}, {"*", 12},     {"**", 12}, {"***", 12},
      {"NF", 0},     {"DN", 0},     {"", 0},      {"gxy", 0},  {"Gxy ", 0},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(CGLDSOCollection::getSubclassCode(text), code) << '"' << text << '"';
}

// The fades and sizes of every pass by field of view, as the passes apply
// them: Messier points between 70 and 85 degrees, Messier symbols from 80
// degrees in, NGC points rising from 80 to 35 and gone at 30, NGC symbols
// from 35 in, NGC names from 20 in.
TEST_F(DSOTest, PassesFollowTheFieldOfView) {
  OVPrefs::getObject().turnOn(OVPrefFlag::NGCObjects);
  struct Case {
    double fov;
    float messierPoints;
    bool messierGlyphs;
    float ngcPoints;
    bool ngcGlyphs, ngcNames;
  } cases[] = {
      {100, 1, false, 0, false, false},
      {85, 1, false, 0, false, false},
      {80, 2.0f / 3, false, 0, false, false},  // symbols at zero strength
      {77.5, 0.5f, true, 0.0555556f, false, false},
      {70, 0, true, 0.2222222f, false, false},
      {57.5, 0, true, 0.5f, false, false},
      {35, 0, true, 1, true, false},
      {32.5, 0, true, 0.5f, true, false},
      {30, 0, true, 0, true, false},
      {20, 0, true, 0, true, false},  // names at zero strength
      {15, 0, true, 0, true, true},
      {2, 0, true, 0, true, true},
  };
  CGLDSOCollection& messier = collection("Messier");
  CGLDSOCollection& ngc = collection("NGC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fov);
    // Looking at M31 the Messier galaxies are on the screen; at NGC 1 the
    // NGC objects NGC 1 and NGC 2 are.
    Visual& v = aim(dsotest::kM31, c.fov);
    messier.draw(v.catalogueModelview, v.projection, false);
    EXPECT_NEAR(messier.lastPass().pointIntensity, c.messierPoints, 1e-6);
    EXPECT_EQ(messier.lastPass().glyphs > 0, c.messierGlyphs);
    aim(dsotest::kNGC1, c.fov);
    ngc.draw(v.catalogueModelview, v.projection, false);
    EXPECT_NEAR(ngc.lastPass().pointIntensity, c.ngcPoints, 1e-6);
    EXPECT_EQ(ngc.lastPass().glyphs > 0, c.ngcGlyphs);
    EXPECT_EQ(ngc.lastPass().names > 0, c.ngcNames);
  }
}

TEST(DSOFadeRules, ScaleAndIntensityEdges) {
  // Symbols: the smallest scale at the widest limit, the largest at the narrowest.
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateScale(80, 1, 80, 2, 0.02, 0.75), 0.02);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateScale(2, 1, 80, 2, 0.02, 0.75), 0.75);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateScale(41, 1, 80, 2, 0.02, 0.35), 0.175);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateScale(41, 2, 80, 2, 0.02, 0.5), 0.02);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateScale(41, 3, 80, 2, 0.02, 0.5), 0.5);
  // Any other kind of intensity fade is full; the maximum caps each kind.
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateIntensity(50, 1, 80, 10, 0), 1);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateIntensity(5, 0.75, 60, 5, 1), 0.75);
  EXPECT_DOUBLE_EQ(CGLDSOCollection::updateIntensity(5, 1, 5, 5, 1), 1) << "equal limits do not divide by zero";
}

TEST_F(DSOTest, DeepSkyFlagsTurnPointsNamesSymbolsAndPicksOff) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::NGCObjects);
  Visual& v = aim(dsotest::kM98, 10);
  const double mid = GLTest::kSize / 2.0;
  auto drawAll = [&] {
    for (const auto& [catalog, c] : manager().getCollections()) c->draw(v.catalogueModelview, v.projection, false);
  };
  drawAll();
  EXPECT_GT(collection("Messier").lastPass().glyphs, 0u);
  EXPECT_TRUE(collection("Messier").lastPass().identifiers);
  EXPECT_GT(collection("NGC").lastPass().glyphs, 0u);
  EXPECT_GT(collection("NGC").lastPass().names, 0u);
  EXPECT_TRUE(manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(mid, mid), 15));

  // NGC off: the NGC collection draws and answers nothing, the others stay.
  prefs.turnOff(OVPrefFlag::NGCObjects);
  drawAll();
  EXPECT_EQ(collection("NGC").lastPass().glyphs, 0u);
  EXPECT_EQ(collection("NGC").lastPass().names, 0u);
  EXPECT_EQ(collection("NGC").getClosestObjectToScreenLocation(v.catalogueModelview, v.projection, 0, mid, mid, 15),
            nullptr);
  EXPECT_GT(collection("Messier").lastPass().glyphs, 0u);

  // Deep sky off: nothing drawn, nothing picked.
  prefs.turnOn(OVPrefFlag::NGCObjects);
  prefs.turnOff(OVPrefFlag::DeepSky);
  drawAll();
  for (const auto& [catalog, c] : manager().getCollections()) {
    SCOPED_TRACE(catalog);
    EXPECT_EQ(c->lastPass().pointIntensity, 0);
    EXPECT_EQ(c->lastPass().glyphs, 0u);
    EXPECT_FALSE(c->lastPass().identifiers);
    EXPECT_EQ(c->lastPass().names, 0u);
  }
  EXPECT_FALSE(manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(mid, mid), 15));
}

TEST_F(DSOTest, NamesFollowTheIdentifierAndNameFlags) {
  OVPrefs& prefs = OVPrefs::getObject();
  Visual& v = aim(dsotest::kM31, 30);
  CGLDSOCollection& messier = collection("Messier");
  const std::pair<bool, bool> cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& [identifiers, properNames] : cases) {
    identifiers ? prefs.turnOn(OVPrefFlag::DeepSkyCatalogueNumbers)
                : prefs.turnOff(OVPrefFlag::DeepSkyCatalogueNumbers);
    properNames ? prefs.turnOn(OVPrefFlag::DeepSkyNames) : prefs.turnOff(OVPrefFlag::DeepSkyNames);
    messier.draw(v.catalogueModelview, v.projection, false);
    EXPECT_EQ(messier.lastPass().identifiers, identifiers);
    EXPECT_EQ(messier.lastPass().properNames, properNames);
  }
  // Only objects with a proper name have one, in half the point colour.
  ASSERT_EQ(messier.getProperNames().getLabels().size(), 2u);
  float r = 0, g = 0, b = 0;
  messier.getProperNames().getLabels()[1]->getColor(r, g, b);
  EXPECT_FLOAT_EQ(g, 0.25f);
  EXPECT_EQ(messier.getProperNames().getLabels()[1]->getText(), "Orion Nebula");
}

// NGC names: the brightness factor of a name, no name for an object too
// faint or without a class, and none while the view moves with fast scroll on.
TEST_F(DSOTest, NGCNamesByMagnitudeClassAndMotion) {
  const std::tuple<float, bool, float> factors[] = {
      {10, false, 1.0f},      {10, true, 0.7f},  {5, false, 1.2f},        {15, false, 0.375f},
      {17.5, false, 0.0625f}, {18, false, 0.0f}, {18.5, false, -0.0625f},
  };
  for (const auto& [magnitude, small, f] : factors)
    EXPECT_FLOAT_EQ(CGLNGCCollection::labelFactor(magnitude, small), f) << magnitude << " " << small;

  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::NGCObjects);
  CGLDSOCollection& ngc = collection("NGC");
  // NGC 1 (no magnitude: 15) and NGC 2 (18.5) lie in view; NGC 3 ("NF") lies
  // 20 degrees south.
  Visual& v = aim(dsotest::kNGC1, 10);
  ngc.draw(v.catalogueModelview, v.projection, false);
  EXPECT_EQ(ngc.lastPass().names, 1u) << "NGC 1 only";
  float x = 0, y = 0, depth = 0;
  ngc.getNames().getLabels()[0]->getScreenPosition(x, y, depth);
  EXPECT_NEAR(x, 32, 1);
  ngc.getNames().getLabels()[1]->getScreenPosition(x, y, depth);
  EXPECT_EQ(depth, 0) << "NGC 2 is too faint for a name";

  const dsotest::RADec ngc3 = dsotest::position("00h 07m 16.8s", "+08d 18m 06s");
  aim(ngc3, 10);
  ngc.draw(v.catalogueModelview, v.projection, false);
  EXPECT_EQ(ngc.lastPass().names, 0u) << "no name for a class of code 0";
  EXPECT_GT(ngc.lastPass().glyphs, 0u) << "its symbol stays";
  aim(ngc3, 33);
  ngc.draw(v.catalogueModelview, v.projection, false);
  EXPECT_GT(ngc.lastPass().pointIntensity, 0) << "and its point";

  // Moving with fast scroll on hides only the names.
  aim(dsotest::kNGC1, 10);
  prefs.turnOn(OVPrefFlag::HideDeepSkyNamesWhileMoving);
  ngc.draw(v.catalogueModelview, v.projection, true);
  EXPECT_EQ(ngc.lastPass().names, 0u);
  EXPECT_GT(ngc.lastPass().glyphs, 0u);
  ngc.draw(v.catalogueModelview, v.projection, false);
  EXPECT_EQ(ngc.lastPass().names, 1u);
  prefs.turnOff(OVPrefFlag::HideDeepSkyNamesWhileMoving);
  ngc.draw(v.catalogueModelview, v.projection, true);
  EXPECT_EQ(ngc.lastPass().names, 1u);
}

TEST_F(DSOTest, APickTakesTheNearestObjectAndTheFirstOfATie) {
  CGLDSOCollection& messier = collection("Messier");
  Visual& v = aim(dsotest::kM31, 2);
  // M31 projects to the centre; a tap just off it picks it.
  ObjectRecord* r = messier.getClosestObjectToScreenLocation(v.catalogueModelview, v.projection, 0, 35, 34, 15);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(best(*r), "M31");
  EXPECT_NEAR(num(*r, "pickSX"), 32, 1e-3);
  EXPECT_NEAR(num(*r, "pickSY"), 32, 1e-3);
  EXPECT_NEAR(num(*r, "closestDistance"), std::hypot(3, 2), 1e-3);
  EXPECT_EQ(str(*r, "really_shortdesc"), "M31 - Andromeda Galaxy");

  // Looking the other way, M31 and its companions project near the centre
  // too, from behind: never chosen.
  aim({dsotest::kM31.ra + M_PI, -dsotest::kM31.dec}, 2);
  r = messier.getClosestObjectToScreenLocation(v.catalogueModelview, v.projection, 0, 32, 32, 15);
  ASSERT_NE(r, nullptr);
  EXPECT_GT(num(*r, "closestDistance"), 100);

  // M98 and M99 share a place: the earlier record wins.
  aim(dsotest::kM98, 30);
  r = messier.getClosestObjectToScreenLocation(v.catalogueModelview, v.projection, 0, 32, 32, 15);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(best(*r), "M98");
  // So do C99 and NGC 4190: the collection asked first (Messier) keeps it.
  OVPrefs::getObject().turnOn(OVPrefFlag::NGCObjects);
  auto chosen = manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(32, 32), 15);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(best(chosen->row), "M98");
}

TEST_F(DSOTest, AManagerPickStopsAtFifteenPointsAndNamesTheConstellation) {
  Visual& v = aim(dsotest::kM42, 30);
  auto centre = manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(32, 32), 15);
  ASSERT_TRUE(centre);
  EXPECT_EQ(best(centre->row), "M42");
  EXPECT_EQ(str(centre->row, "constellation"), "Orion");
  ASSERT_TRUE(manager().getLastPick());
  EXPECT_EQ(best(*manager().getLastPick()), "M42");
  // M43 lies just above M42: taps below it, at a distance from M42.
  const double x = num(centre->row, "pickSX"), y = num(centre->row, "pickSY");
  const std::pair<double, bool> cases[] = {{5, true}, {14.9, true}, {15, false}, {20, false}};
  for (const auto& [below, picked] : cases) {
    auto r = manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(x, y - below), 15);
    EXPECT_EQ(r.has_value(), picked) << below;
    if (r) {
      EXPECT_EQ(best(r->row), "M42");
    }
  }

  // A constellation the name table lacks keeps its abbreviation.
  collection("Messier").objectAtIndex(4)->operator[]("constellationAbbr") = "Xyz";
  aim(dsotest::kM98, 30);
  auto m98 = manager().getClosestObjectToScreenLocation(v, 0, BottomLeftPoint(32, 32), 15);
  ASSERT_TRUE(m98);
  EXPECT_EQ(best(m98->row), "M98");
  EXPECT_EQ(str(m98->row, "constellation"), "Xyz");
}

TEST_F(DSOTest, CloudChangesCopyTheFavouriteMark) {
  using Rec = ov::Dict;
  ov::Array records = {
      Rec{{"fields", Rec{{"m_CloudUUID", "ATTR10224"}, {"m_Favorite", 1}}}},  // M31
      Rec{{"m_CloudUUID", "ATTR10221"}, {"m_Favorite", 1}},                   // M32, a plain record
      Rec{{"fields", Rec{{"m_CloudUUID", "ATTR10869"}, {"m_Favorite", 1}}}},  // C14: another collection
      Rec{{"fields", Rec{{"m_CloudUUID", "10205"}, {"m_Favorite", 1}}}},      // no prefix
      Rec{{"fields", Rec{{"m_CloudUUID", 10205}, {"m_Favorite", 1}}}},        // not a text
      ov::Value("ATTR10205"),
  };
  CGLDSOCollection& messier = collection("Messier");
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::cloudRecordsChanged,
                                               ov::Dict{{OVNotificationKey::cloudRecordsChangedOrAdded, records}});
  EXPECT_EQ(num(*messier.getObjectForUUID(10224), "favorite"), 0) << "applied on the main loop";
  ov::RunLoop::main().runOnce();
  EXPECT_EQ(num(*messier.getObjectForUUID(10224), "favorite"), 1);
  EXPECT_EQ(num(*messier.getObjectForUUID(10221), "favorite"), 1);
  EXPECT_EQ(num(*messier.getObjectForUUID(10205), "favorite"), 0);
  EXPECT_EQ(num(*collection("Caldwell").getObjectForUUID(10869), "favorite"), 1);

  // Unmarking copies 0.
  ov::NotificationCenter::defaultCenter().post(
      OVNotificationName::cloudRecordsChanged,
      ov::Dict{{OVNotificationKey::cloudRecordsChangedOrAdded,
                ov::Array{Rec{{"fields", Rec{{"m_CloudUUID", "ATTR10224"}, {"m_Favorite", 0}}}}}}});
  ov::RunLoop::main().runOnce();
  EXPECT_EQ(num(*messier.getObjectForUUID(10224), "favorite"), 0);
}

TEST(DSOCloudNames, OnlyATTRFollowedByDigitsNamesAnObject) {
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"ATTR10224", 10224},
      {"ATTR0", 0},
      {"ATTR", std::nullopt},
      {"attr10224", std::nullopt},
      {"ATTR-5", std::nullopt},
      {"ATTR12x", std::nullopt},
      {"ATTR 12", std::nullopt},
      {"10224", std::nullopt},
      {"ATTR99999999999999999999", std::nullopt},
  };
  for (const auto& [text, uuid] : cases) EXPECT_EQ(CGLDSOCollection::objectUUIDFromCloudUUID(text), uuid) << text;
}
