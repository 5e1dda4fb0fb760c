/*
 * Exercises the info panes that show facts about a picked sky object, from the choice of pane down
 * to the text of single rows. The tests get their panes from one shared manager, fill them with
 * records through registerDictionary or an item lookup, and read the rows back as "label=value"
 * strings. The manager keeps its panes, so a test may refill one pane many times and compare
 * pointers to prove reuse. The unit preference is shared state too and is set before a fill. Tests
 * of the shipped catalogue first point the resource folder at it and reset the table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "InfoFixture.h"
#include "catalogue/OVCatalogLookup.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Paths.h"
#include "platform/kit/Button.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVScreenSlots.h"

namespace N = OVNotificationName;

namespace {

// Adds two shorthands to the info fixture and holds no state of its own; the panes the tests work
// on belong to the manager's shared object.
class DataPanes : public InfoTest {
 protected:
  OVDataPaneManager& manager() { return OVDataPaneManager::getObject(); }
  // Rows count from zero within a section. The access goes through at(), so a pane with too few
  // rows throws and fails the test instead of reading past the vector.
  static std::string row(OVBaseDataViewController& pane, int section, int r) { return pane.rowTexts(section).at(r); }
};

}  // namespace

TEST_F(DataPanes, EachKindHasItsPaneAndThePanesAreKept) {
  struct Case {
    int code;
    // Holds the name that typeid gives, which lives as long as the program, so a plain pointer is
    // enough.
    const char* paneClass;  // empty: no pane
  };
  // clang-format off
  const std::vector<Case> cases = {
      {1, typeid(OVDSODataViewController).name()},  {3, typeid(OVStarPIDataViewController).name()},
      {4, typeid(OVPlanetDataViewController).name()}, {20, typeid(OVPlanetDataViewController).name()},
      {5, typeid(OVDataViewController1).name()},      {6, typeid(OVConstDataViewController).name()},
      {7, typeid(OVConstDataViewController).name()},  {8, typeid(OVMeteorDataPaneViewController).name()},
      {0, ""}, {2, ""}, {9, ""}, {10, ""}, {13, ""}, {14, ""}, {17, ""}, {19, ""}, {-3, ""}};
  // clang-format on
  for (const auto& c : cases) {
    auto pane = manager().getDataPane(c.code, true);
    // Codes without a pane leave the loop here, since the checks below dereference the result.
    if (!*c.paneClass) {
      EXPECT_EQ(pane, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(pane, nullptr) << c.code;
    // The manager hands out a base pointer, so typeid is applied to the object itself to get the
    // class that was really created. The names are compared as text, not by address.
    EXPECT_STREQ(typeid(*pane).name(), c.paneClass) << c.code;
    EXPECT_EQ(pane, manager().getDataPane(c.code, true)) << "kept: " << c.code;
  }
  // Codes 4 and 20 meet in one planet pane, and the boolean makes no difference to it. The deep
  // sky pane differs: true and false give two separate instances, as checked below.
  EXPECT_EQ(manager().getDataPane(4, true), manager().getDataPane(20, false));
  EXPECT_EQ(manager().getDataPane(6, true), manager().getDataPane(7, true));
  EXPECT_NE(manager().getDataPane(7, true), manager().getAsterismDataViewController(true));
  EXPECT_NE(manager().getDSODataViewController(true), manager().getDSODataViewController(false));
  EXPECT_EQ(manager().dataTypeDictionary().at("planetDataClass"), 20);

  // The asterism instance names its second row Location, the constellation one Meaning.
  ObjectRecord orion{{"bestname", "Orion"}, {"shortdesc", "The Hunter"}};
  auto constellation = manager().getConstDataViewController(true);
  auto asterism = manager().getAsterismDataViewController(true);
  constellation->registerDictionary(orion);
  asterism->registerDictionary(orion);
  // Both instances were filled from the same record before either is read, so the differing label
  // can come only from the instance, not from the data.
  EXPECT_EQ(row(*constellation, 0, 1), "Meaning=The Hunter");
  EXPECT_EQ(row(*asterism, 0, 1), "Location=The Hunter");
}

TEST_F(DataPanes, PickedObjectsShareOneWindowAndUnknownKindsShowNothing) {
  const ObjectRecord star{{"datatype", 3}, {"name", "Alp Ori"}, {"raRads", 1.5497}, {"decRads", 0.1293}};
  const ObjectRecord planet{{"datatype", 4}, {"uuid", 499}, {"displayname", "Mars"}};
  auto first = manager().showPickDataPane(nullptr, SkyObject::fromRecord(star));
  auto second = manager().showPickDataPane(nullptr, SkyObject::fromRecord(planet));
  ASSERT_NE(second, nullptr);
  // The second pick has another kind and so needs another pane, yet the window must be the same
  // object with its content exchanged.
  EXPECT_EQ(first, second);
  int windows = 0;
  // Adds one for each child of the root view that is the shared window. A window added again on
  // the second pick would give 2, and one taken out and not put back would give 0.
  for (const auto& v : root().subviews()) windows += v == second;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(manager().sharedWindow()->baseDataViewController(), manager().getPlanetDataViewController(true));
  EXPECT_EQ(manager().getPlanetDataViewController(true)->title(), "Mars");
  // A record without a kind (outside data) or of a kind without a pane: nothing, no stop.
  EXPECT_EQ(manager().showPickDataPane(nullptr, SkyObject::fromRecord(ObjectRecord{{"name", "x"}})), nullptr);
  // Kind 13 is among the codes for which getDataPane answers null, so the pick has nothing to put
  // in a window and must return null as well.
  EXPECT_EQ(manager().showPickDataPane(nullptr, SkyObject::fromRecord(ObjectRecord{{"datatype", 13}})), nullptr);
  // A host view takes the window as it is.
  auto host = ov::kit::View::make(ov::kit::Rect{0, 0, 500, 500});
  // The host is held by the local pointer until the test ends; the call itself gets a bare
  // pointer. The star pick must now sit directly in that host rather than in the root view.
  EXPECT_EQ(manager().showPickDataPane(host.get(), SkyObject::fromRecord(star))->superview(), host.get());
}

TEST_F(DataPanes, ItemLookupsFillThePaneOfTheirKind) {
  auto m42 = manager().getDataPaneForItem(1, OVCatalogLookup::kMessier, 42, true);
  ASSERT_NE(m42, nullptr);
  // The lookup returns the pane the manager already keeps for deep sky objects, so the rows read
  // below are those of the shared instance.
  EXPECT_EQ(m42, manager().getDSODataViewController(true));
  EXPECT_EQ(row(*m42, 0, 0), "ID=M42 (Great Orion Nebula)");
  EXPECT_EQ(row(*m42, 0, 1), "Constellation=Orion");
  // An asterism goes to the general pane.
  auto general = manager().getDataPaneForItem(7, 0, 9801, true);
  // Kind 7 takes two routes: getDataPane(7) answers with the constellation class, while the lookup
  // of a single item of that kind fills the general pane.
  EXPECT_EQ(general, manager().getMiscDataViewController(true));
  EXPECT_EQ(manager().getDataPaneForItem(12, 0, 1, true), nullptr) << "unknown kinds answer none";
  // A kind the record form does not take is left alone.
  auto planetPane = manager().getPlanetDataViewController(true);
  // Venus is a known starting title. Code 20 does lead to this same pane through getDataPane, but
  // a record sent with 20 must leave Venus standing, while one sent with 4 replaces it by Jupiter.
  planetPane->registerDictionary(ObjectRecord{{"displayname", "Venus"}});
  manager().registerDictionary(ObjectRecord{{"displayname", "Jupiter"}}, 20, true);
  EXPECT_EQ(planetPane->title(), "Venus");
  manager().registerDictionary(ObjectRecord{{"displayname", "Jupiter"}}, 4, true);
  EXPECT_EQ(planetPane->title(), "Jupiter");
}

TEST_F(DataPanes, DeepSkyRowsFromTheRecord) {
  struct Case {
    ObjectRecord record;
    int row;
    std::string expect;
  };
  const ObjectRecord gala{{"dsotype", "gala"}};
  // Distances are stored in thousands of light years. For galaxies 2500 becomes 2500 / 1000 = 2.5
  // m-LY; for other objects 1.6 becomes 1.6 x 1000 = 1600 LY. At 25000 the decimal is gone, while
  // 9999.9, just below 10000, still has one and rounds up to 10.0. Zero counts as unknown for
  // distance and magnitude, but a negative magnitude is a real value.
  const std::vector<Case> cases = {
      {{{"dsotype", "gala"}, {"distance", 2500}}, 5, "Distance=2.5 m-LY"},
      {{{"dsotype", "gala"}, {"distance", 25000}}, 5, "Distance=25 m-LY"},
      {{{"dsotype", "gala"}, {"distance", 9999.9}}, 5, "Distance=10.0 m-LY"},
      // Catalogue rows carry only the class code.
      {{{"subClass", "Gxy"}, {"distance", 2500}}, 5, "Distance=2.5 m-LY"},
      {{{"subClass", "OC"}, {"distance", 1.6}}, 5, "Distance=1600 LY"},
      {{{"distance", 0.0015}}, 5, "Distance=1.5 LY"},
      {{{"distance", 0}}, 5, "Distance=..."},
      {{}, 5, "Distance=..."},
      {{{"mag", 0}}, 4, "Magnitude =..."},
      {{{"mag", -1.25}}, 4, "Magnitude =-1.25"},
      {{{"name", "NGC 7000"}, {"propername", ""}}, 0, "ID=NGC 7000"},
      {{{"ngcID", "NGC 1976"}}, 9, "NGC id=NGC 1976"},
      {{{"ngc", 224}}, 9, "NGC id=NGC224"},
      {{}, 9, "NGC id=n/a"},
      {{}, 6, "Type=n/a"},
      {{{"sizeMxM", "90' x 60'"}}, 8, "Size=90' x 60'"},
  };
  auto pane = manager().getDSODataViewController(true);
  for (const auto& c : cases) {
    // One pane takes the cases in turn, so a fill must replace the old record completely. The
    // empty record straight after ngc 224 shows this: a leftover value would read NGC224 instead
    // of n/a.
    pane->registerDictionary(c.record);
    EXPECT_EQ(row(*pane, 0, c.row), c.expect);
  }
  // Ten rows match the highest index used above, 9, and the count holds for a record that lacks
  // nearly all the facts.
  EXPECT_EQ(pane->rowTexts(0).size(), 10u);
  EXPECT_EQ(pane->rowTexts(1).size(), 1u);
}

TEST_F(DataPanes, TheMoreButtonFollowsThePictureOnEveryFill) {
  auto pane = manager().getDSODataViewController(true);
  struct Case {
    ObjectRecord record;
    std::string catalogue, path;
  };
  // The catalogue found in the record decides the folder: DSOData, then the catalogue, then the
  // file name. A Caldwell number of 0 counts as none, so the first record stays with Messier.
  // Without an identifier the catalogue is empty and the file name is used as the path unchanged.
  const std::vector<Case> cases = {
      {{{"messierID", 42}, {"caldwellID", 0}, {"mediumGeneralImage", "m42.jpg"}}, "Messier", "DSOData/Messier/m42.jpg"},
      {{{"ngcID", "NGC 1"}, {"mediumGeneralImage", "n1.jpg"}}, "HGNGC", "DSOData/HGNGC/n1.jpg"},
      {{{"mediumGeneralImage", "x.jpg"}}, "", "x.jpg"},
  };
  for (const auto& c : cases) {
    pane->registerDictionary(c.record);
    EXPECT_EQ(pane->getBestCatalog(), c.catalogue);
    EXPECT_EQ(pane->imagePath(), c.path);
    EXPECT_TRUE(pane->rightButton().isHidden()) << "no photos ship";
  }
  // A picture that is in the bundle shows the button, through either fill.
  pane->registerDictionary(ObjectRecord{{"mediumGeneralImage", "images/blue_flat.png"}});
  EXPECT_FALSE(pane->rightButton().isHidden());
  // This fill uses the form that also takes a catalogue name. The button is visible from the fill
  // before, so finding it hidden afterwards proves that this form works the state out again.
  pane->registerDictionary(ObjectRecord{{"mediumGeneralImage", "nothing.png"}}, "Messier");
  EXPECT_TRUE(pane->rightButton().isHidden()) << "the list's fill recomputes it too";
}

TEST_F(DataPanes, PlanetRowsFollowTheBodyAndTheUnits) {
  const ObjectRecord sun{{"uuid", 100},
                         {"dist_mkm", "147 Mkm"},
                         {"dist_mmiles", "91 Mmi"},
                         {"spectral_class", "G2V"},
                         {"diameter_miles", "864938"}};
  // The day of 29.5 and the rotational period of 27.3 differ on purpose in this record: the
  // sidereal day row has to take the latter.
  const ObjectRecord moon{
      {"uuid", 101},      {"dist_km", "384,400 km"}, {"dist_miles", "238,855 mi"},   {"albedo", "0.12"},
      {"year", "27.3 d"}, {"day", "29.5 d"},         {"rotational_period", "27.3 d"}};
  const ObjectRecord mars{{"uuid", 499},
                          {"dist_mkm", "78 Mkm"},
                          {"dist_mmiles", "48 Mmi"},
                          {"distance_ave_au", "1.52 AU"},
                          {"year", "687 d"}};
  struct Case {
    const ObjectRecord* record;
    bool metric;
    int row;
    std::string expect;
  };
  // Several rows change their meaning with the body: row 4 is the spectral class for the Sun, the
  // albedo for the Moon and the distance from the Sun for Mars. The Mars figure is worked out:
  // 1.52 AU x 149.598 = 227.4 million km, or 141 million miles. The Sun's diameter is stored in
  // miles, and 864,938 x 1.609344 gives 1,391,983 km. The Moon's year stays n/a although its
  // record has one.
  const std::vector<Case> cases = {
      {&sun, false, 2, "Dist. from Earth=91 Mmi"},
      {&sun, true, 2, "Dist. from Earth=147 Mkm"},
      {&moon, false, 2, "Dist. from Earth=238,855 mi"},
      {&moon, true, 2, "Dist. from Earth=384,400 km"},
      {&mars, true, 2, "Dist. from Earth=78 Mkm"},
      {&sun, true, 4, "Spectral class=G2V"},
      {&moon, false, 4, "Albedo=0.12"},
      {&mars, false, 4, "Dist. from Sun=1.520 AU (141 million miles)"},
      {&sun, false, 5, "Rotational Period=n/a"},
      {&moon, false, 5, "Sidereal day=27.3 d"},
      {&moon, false, 6, "Length of year=n/a"},
      {&mars, false, 6, "Length of year=687 d"},
      {&sun, true, 8, "Diameter=1,391,983 km"},
      {&sun, false, 8, "Diameter=864,938 miles"},
      {&mars, false, 10, "Orbital inclination=n/a"},
  };
  auto pane = manager().getPlanetDataViewController(true);
  for (const auto& c : cases) {
    // The preference is set before the fill, so the expected text holds whether the units are
    // applied while filling or while reading the rows.
    if (c.metric)
      OVPrefs::getObject().turnOn(OVPrefFlag::MetricUnits);
    else
      OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
    pane->registerDictionary(*c.record);
    EXPECT_EQ(row(*pane, 0, c.row), c.expect);
  }
  EXPECT_EQ(pane->rowTexts(0).size(), 11u);
}

// The bodies' rows carry our descriptions and pictures: "More" pushes the
// picture page over the pane in its window, a downloaded picture first.
TEST_F(DataPanes, MorePushesTheBodysPictureOverThePane) {
  // The picked record carries just a kind and a uuid, so the title, description and picture
  // checked below have to come from the catalogue's row for 499. Showing the pane in a window also
  // gives it the navigation controller that More pushes onto.
  auto window =
      manager().showPickDataPane(nullptr, SkyObject::fromRecord(ObjectRecord{{"datatype", 4}, {"uuid", 499}}));
  ASSERT_NE(window, nullptr);
  auto pane = manager().getPlanetDataViewController(true);
  ASSERT_EQ(pane, manager().getDataPaneForItem(4, 0, 499, true));
  ASSERT_NE(pane->navigationController(), nullptr);
  auto cell = pane->cellForRow(pane->tableView(), {1, 0});
  ASSERT_NE(cell, nullptr);
  std::string description;
  // Looks through the cell's children for a text view; the cast gives null for other views. If
  // there is none the description stays empty and the search for its words fails.
  for (const auto& v : cell->contentView().subviews())
    if (auto* text = dynamic_cast<ov::kit::TextView*>(v.get())) description = text->text();
  EXPECT_NE(description.find("red planet"), std::string::npos) << description;
  EXPECT_FALSE(pane->rightButton().isHidden());

  pane->pressMore();
  auto page = pane->imagePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pane->navigationController()->topViewController(), page);
  EXPECT_EQ(page->title(), "Mars");
  ASSERT_NE(page->image(), nullptr);
  EXPECT_EQ(page->image()->size().width, 256);
  // The page is already on top, so the stack must stay at two: the pane and its picture page. The
  // pop that follows brings the pane back to the top for the cases below.
  pane->pressMore();
  EXPECT_EQ(pane->navigationController()->viewControllers().size(), 2u) << "a second tap pushes nothing";
  pane->navigationController()->popViewController(false);

  struct Case {
    ObjectRecord record;
    bool picture;
    float width;  // of the picture shown
  };
  const std::string live = "sun_today.png";
  // With overwrite_existing a copy left by an earlier run is replaced and the call still returns
  // true; without it an existing target would be an error.
  ASSERT_TRUE(std::filesystem::copy_file(ov::Paths::resourcePath("images/blue_flat.png"),
                                         ov::Paths::documentsDir() + "/" + live,
                                         std::filesystem::copy_options::overwrite_existing));
  // The cases tell the pictures apart by width alone: 256 is the bundle's Sun and this value is
  // the downloaded one. The file used as the download therefore needs a width other than 256.
  const float flat = ov::kit::Bitmap::named("images/blue_flat.png")->size().width;
  const std::vector<Case> cases = {
      // A downloaded picture in the documents folder comes first.
      {{{"uuid", 100}, {"image", "bodies/sun.png"}, {"live_image", live}}, true, flat},
      // A missing download, or a name that leaves the folder: the bundle's picture.
      {{{"uuid", 100}, {"image", "bodies/sun.png"}, {"live_image", "gone.png"}}, true, 256},
      {{{"uuid", 100}, {"image", "bodies/sun.png"}, {"live_image", "../x.png"}}, true, 256},
      // No picture at all: the page still opens, empty.
      {{{"uuid", 101}, {"displayname", "Moon"}}, false, 0},
  };
  for (const auto& c : cases) {
    pane->registerDictionary(c.record);
    EXPECT_FALSE(pane->rightButton().isHidden()) << "every body has More";
    pane->pressMore();
    // The same page object is expected each time, so it is refilled rather than recreated. The
    // last case depends on that refill clearing the image left by the Sun.
    EXPECT_EQ(pane->navigationController()->topViewController(), page);
    EXPECT_EQ(page->image() != nullptr, c.picture);
    if (c.picture) {
      EXPECT_EQ(page->image()->size().width, c.width);
    }
    // Without this pop the page would still be on top in the next round, and the check that More
    // pushes it would pass without a push.
    pane->navigationController()->popViewController(false);
  }
  EXPECT_EQ(page->title(), "Moon");
}

TEST_F(DataPanes, ThePicturePageIsACentredSquare) {
  struct Case {
    bool phone;
    ov::kit::Rect frame, expect;
  };
  // The square's side is the frame's width, or its height on the phone in landscape, and half the
  // difference centres it. For 320 x 460 the top is (460 - 320) / 2 = 70. For 400 x 300 starting
  // at 44 it is 44 + (300 - 400) / 2 = -6, so the square reaches beyond the frame. On the phone
  // the left edge is (568 - 276) / 2 = 146.
  const std::vector<Case> cases = {
      {false, {0, 0, 320, 460}, {0, 70, 320, 320}},
      {false, {0, 44, 400, 300}, {0, -6, 400, 400}},  // the width on tablets, whatever the shape
      {true, {0, 0, 568, 276}, {146, 0, 276, 276}},   // a phone in landscape: the height
  };
  for (const auto& c : cases) {
    // Nothing in this loop switches back from the phone, so phone cases must come after the tablet
    // ones. The page is built after the switch and so sees the right device.
    if (c.phone) usePhone(568, 320);
    OVFlipImageViewController page;
    page.setMainViewFrame(c.frame);
    EXPECT_EQ(page.imageView().frame(), c.expect);
    EXPECT_EQ(page.view()->backgroundColor(), ov::kit::Color::black());
  }
  // Recording has to start before the flip, or the notification would be missed.
  recordInfos({N::constFlip});
  OVFlipImageViewController().flipToData();
  EXPECT_EQ(order, std::vector<std::string>{N::constFlip});
}

TEST_F(DataPanes, TheDeepSkyPanesMoreShowsTheCataloguePicture) {
  auto pane = manager().getDSODataViewController(true);
  // The pick puts the pane into a window and so gives it a navigation controller; pressMore needs
  // one to push onto. The fill that follows replaces the picked record, which had no picture.
  manager().showPickDataPane(nullptr, SkyObject::fromRecord(ObjectRecord{{"datatype", 1}, {"name", "x"}}));
  pane->registerDictionary(
      ObjectRecord{{"comboname", "M42 Orion Nebula"}, {"mediumGeneralImage", "images/blue_flat.png"}});
  ASSERT_FALSE(pane->rightButton().isHidden());
  pane->pressMore();
  ASSERT_NE(pane->imagePage(), nullptr);
  EXPECT_EQ(pane->imagePage()->title(), "M42 Orion Nebula");
  EXPECT_NE(pane->imagePage()->image(), nullptr);
  EXPECT_EQ(pane->navigationController()->topViewController(), pane->imagePage());
}

TEST_F(DataPanes, StarRowsParallaxAndHeaders) {
  auto pane = manager().getStarPIDataViewController(true);
  // The numbers arrive as text here, and the pane has to parse them before it can calculate.
  pane->registerDictionary(ObjectRecord{{"name", "Alp Ori"},
                                        {"propername", "Betelgeuse"},
                                        {"distance", "326"},
                                        {"lum_class", "   "},
                                        {"delta_mags", "1.2"},
                                        {"mag_range", "0.8"},
                                        {"raRads", "1.549699"},
                                        {"decRads", "0.129277"}});
  // The parallax is derived from the distance in light years: 326 is about 99.95 parsecs, and its
  // reciprocal is 0.010005 arc seconds.
  EXPECT_EQ(row(*pane, 1, 7), "Parallax=0.010005 asec");
  EXPECT_EQ(row(*pane, 2, 2), "MK-Luminosity=n/a");
  // Two sections use the label Mag. Diff for different fields: delta_mags here and mag_range in
  // the next section. The distinct values 1.2 and 0.8 would expose a mix-up.
  EXPECT_EQ(row(*pane, 3, 1), "Mag. Diff=1.2");
  EXPECT_EQ(row(*pane, 4, 3), "Mag. Diff=0.8");
  EXPECT_EQ(pane->headerTitle(0), "Betelgeuse");
  // Only the identifiers the star has are rows (no "none" ones).
  const std::vector<int> rows = {1, 9, 4, 2, 5};
  for (int s = 0; s < 5; ++s) EXPECT_EQ(pane->rowTexts(s).size(), static_cast<size_t>(rows[s]));
  // A distance of zero has no reciprocal, so the row must say unknown. This record also lacks a
  // proper name, and the first header falls back to its general title instead of keeping
  // Betelgeuse.
  pane->registerDictionary(ObjectRecord{{"name", "Bet Ori"}, {"distance", "0"}});
  EXPECT_EQ(row(*pane, 1, 7), "Parallax=unknown");
  EXPECT_EQ(pane->headerTitle(0), "Identifiers");
}

// The bodies' fact rows from the shipped catalogue, each number with its unit
// in the unit system of the preference, and each the quantity its label
// names; the expected values are the catalogue's published figures converted
// here (1 mile = 1.609344 km, 1 foot = 0.3048 m, 1 AU = 149,597,870.7 km,
// Earth's mass 5.9722e24 kg).
TEST_F(DataPanes, BodyFactsCarryTheirUnitsInEitherSystem) {
  // The variable is set first and the table reset after it, so that the next use of the table
  // reads the shipped catalogue. The final 1 lets setenv replace a value that is already there.
  setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  PlanetsAndMoonsTable::resetForTesting();
  struct Case {
    int uuid;
    bool metric;
    std::vector<std::string> rows;  // rows 4 to 9 of section 0
  };
  // Examples of the conversions: 1.524 AU is 228 million km or 142 million miles; 3.71 / 0.3048
  // gives 12.2 ft/s²; 0.107 x 5.9722e24 gives 6.39×10^23 kg; 5,500 °C x 1.8 + 32 gives 9,932 °F.
  // The multiple of g and the multiple of Earth's mass do not change with the system.
  const std::vector<Case> cases = {
      {499,
       true,
       {"Dist. from Sun=1.524 AU (228 million km)", "Sidereal day=24.62 hours", "Length of year=687 days",
        "Gravity=0.38 g (3.71 m/s²)", "Diameter=6,779 km", "Mass=0.107 Earth masses (6.39×10^23 kg)"}},
      {499,
       false,
       {"Dist. from Sun=1.524 AU (142 million miles)", "Sidereal day=24.62 hours", "Length of year=687 days",
        "Gravity=0.38 g (12.2 ft/s²)", "Diameter=4,212 miles", "Mass=0.107 Earth masses (1.41×10^24 lb)"}},
      // A moon of Mars is as far from the Sun as Mars; its diameter agrees with its description (22 km).
      {401,
       true,
       {"Dist. from Sun=1.524 AU (228 million km)", "Sidereal day=7.65 hours", "Length of year=7.65 hours",
        "Gravity=0.0006 g (0.00577 m/s²)", "Diameter=22.5 km", "Mass=n/a"}},
      // The Moon turns once in 27.3 days (its month of phases is 29.5).
      {101,
       true,
       {"Albedo=0.12", "Sidereal day=27.3 days", "Length of year=n/a", "Gravity=0.17 g (1.62 m/s²)",
        "Diameter=3,475 km", "Mass=0.0123 Earth masses (7.35×10^22 kg)"}},
      {100,
       false,
       {"Spectral class=G2V", "Rotational Period=25.4 days", "Surface temp=9,932 °F", "Gravity=27.9 g (899.0 ft/s²)",
        "Diameter=864,938 miles", "Mass=333000 Earth masses (4.38×10^30 lb)"}},
      {100,
       true,
       {"Spectral class=G2V", "Rotational Period=25.4 days", "Surface temp=5,500 °C", "Gravity=27.9 g (274.0 m/s²)",
        "Diameter=1,391,983 km", "Mass=333000 Earth masses (1.99×10^30 kg)"}},
  };
  auto pane = manager().getPlanetDataViewController(true);
  for (const Case& c : cases) {
    if (c.metric)
      OVPrefs::getObject().turnOn(OVPrefFlag::MetricUnits);
    else
      OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
    const ObjectRecord* body = PlanetsAndMoonsTable::instance().getRowWithUUID(c.uuid);
    ASSERT_NE(body, nullptr) << c.uuid;
    pane->registerDictionary(*body);
    const std::vector<std::string> rows = pane->rowTexts(0);
    // The loop below reads up to index 4 + 5 = 9 without a bounds check, so the size is asserted
    // first.
    ASSERT_EQ(rows.size(), 11u);
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(rows[4 + i], c.rows[i]) << c.uuid << " metric " << c.metric;
  }
  // The last case leaves metric units on, so the preference is put back here, and the reset drops
  // the table that was read from the shipped folder.
  OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
  PlanetsAndMoonsTable::resetForTesting();
}

// The Gravity row of every body's pane, in both unit systems, against
// published surface gravities: the NASA NSSDCA fact sheets (Sun, planets at
// the equator, the giants at the 1-bar level, the Moon, Pluto) and, for the
// other moons, GM / R^2 from the JPL Solar System Dynamics planetary
// satellite physical parameters (GM in km^3/s^2, mean radius in km). Each
// shown figure (m/s² or ft/s², and g) is the published one rounded to its
// last digit, allowing for the published figure's own rounding (m/s² worked
// from the rounded g was 3 % off for the Moon: 1.67 for 1.62).
TEST_F(DataPanes, EveryBodysGravityIsItsPublishedFigureInEachUnit) {
  setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  PlanetsAndMoonsTable::resetForTesting();
  struct Published {
    const char* name;
    // Kept as text because trailing zeros count: 3.70 states two decimals, and the tolerance is
    // worked out from them.
    const char* ms2;    // m/s² as the fact sheet gives it (NASA), or "": from GM and R (JPL)
    double gm, radius;  // km^3/s^2, km
  };
  // clang-format off
  const std::vector<Published> published = {
      {"Sun", "274.0", 0, 0},   {"Mercury", "3.70", 0, 0}, {"Venus", "8.87", 0, 0},    {"Earth", "9.80", 0, 0},
      {"Moon", "1.62", 0, 0},   {"Mars", "3.71", 0, 0},    {"Jupiter", "24.79", 0, 0}, {"Saturn", "10.44", 0, 0},
      {"Uranus", "8.87", 0, 0}, {"Neptune", "11.15", 0, 0}, {"Pluto", "0.62", 0, 0},
      {"Phobos", "", 0.0007087, 11.08}, {"Deimos", "", 0.0000962, 6.2},
      {"Io", "", 5959.916, 1821.49},    {"Europa", "", 3202.739, 1560.8}, {"Ganymede", "", 9887.834, 2631.2},
      {"Callisto", "", 7179.289, 2410.3}, {"Mimas", "", 2.503, 198.2},    {"Enceladus", "", 7.211, 252.1},
      {"Tethys", "", 41.21, 531.0},     {"Dione", "", 73.116, 561.4},     {"Rhea", "", 153.94, 763.5},
      {"Titan", "", 8978.14, 2575.0},   {"Hyperion", "", 0.37, 135.0},    {"Iapetus", "", 120.52, 734.3},
      {"Phoebe", "", 0.5532, 106.5},    {"Miranda", "", 4.3, 235.8},      {"Ariel", "", 83.5, 578.9},
      {"Umbriel", "", 85.1, 584.7},     {"Titania", "", 226.9, 788.9},    {"Oberon", "", 205.3, 761.4},
      {"Triton", "", 1427.6, 1352.6},   {"Nereid", "", 2.06, 170.0},      {"Charon", "", 105.88, 606.0},
  };
  // clang-format on
  // Half a unit of a figure's last digit.
  const auto halfUnit = [](const std::string& figure) {
    // Counts the digits after the point. 3.70 has two, giving 0.005; 274.0 has one, giving 0.05; a
    // figure without a point gives 0.5.
    const size_t point = figure.find('.');
    return point == std::string::npos ? 0.5 : 0.5 * std::pow(10.0, -static_cast<double>(figure.size() - point - 1));
  };
  auto pane = manager().getPlanetDataViewController(true);
  size_t shown = 0;
  for (const ObjectRecord& body : PlanetsAndMoonsTable::instance().getArray()) {
    // A row without a name becomes "?", which matches no entry, so it fails the next assertion
    // instead of being skipped.
    const std::string name = ov::getString(body, "displayname").value_or("?");
    const auto it =
        std::find_if(published.begin(), published.end(), [&](const Published& p) { return name == p.name; });
    ASSERT_NE(it, published.end()) << name << " has no published figure here";
    // An empty figure selects the calculation from GM and radius. For Phobos 0.0007087 / 11.08² x
    // 1000 is 0.00577 m/s². Its rounding is half a unit of the third significant digit: the
    // logarithm's floor is -3, so 0.005 x 0.001 = 0.000005.
    const bool sheet = *it->ms2 != 0;
    // GM / R^2: km^3/s^2 / km^2 = km/s^2.
    const double ms2 = sheet ? std::atof(it->ms2) : it->gm / (it->radius * it->radius) * 1000;
    // The published figure's own rounding (three significant digits where worked from GM and R).
    const double rounding = sheet ? halfUnit(it->ms2) : 0.005 * std::pow(10.0, std::floor(std::log10(ms2)));
    for (const bool metric : {true, false}) {
      if (metric)
        OVPrefs::getObject().turnOn(OVPrefFlag::MetricUnits);
      else
        OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
      pane->registerDictionary(body);
      std::string row;
      // Finds the row by its label rather than its index and cuts off the eight characters of
      // "Gravity=". If no row matches, the text stays empty and the assertion on its form stops
      // the test.
      for (const std::string& r : pane->rowTexts(0))
        if (r.rfind("Gravity=", 0) == 0) row = r.substr(8);
      SCOPED_TRACE(name + (metric ? " in m/s²: " : " in ft/s²: ") + row);
      // "<g> g (<figure> <unit>)"
      const size_t g = row.find(" g ("), close = row.rfind(' ');
      ASSERT_TRUE(g != std::string::npos && close != std::string::npos && close > g + 4);
      EXPECT_EQ(row.substr(close + 1), metric ? "m/s²)" : "ft/s²)");
      const std::string gText = row.substr(0, g), figure = row.substr(g + 4, close - g - 4);
      const double perUnit = metric ? 1 : 1 / 0.3048;
      // The shown and the published figure may each be off by half of their last digit, so both
      // allowances are added, the published one converted to the shown unit. Mars in feet: 3.71 /
      // 0.3048 = 12.172 against 12.2 differs by 0.028, within 0.05 + 0.016. The 1e-9 covers
      // floating point error at the exact limit.
      EXPECT_NEAR(std::atof(figure.c_str()), ms2 * perUnit, halfUnit(figure) + rounding * perUnit + 1e-9);
      EXPECT_NEAR(std::atof(gText.c_str()), ms2 / 9.80665, halfUnit(gText) + rounding / 9.80665 + 1e-9);
      ++shown;
    }
  }
  // The name lookup above catches a body without a published figure; this count catches the
  // reverse, a published entry for which the table has no body.
  EXPECT_EQ(shown, 2 * published.size()) << "every body's pane, in both units";
  OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
  PlanetsAndMoonsTable::resetForTesting();
}

TEST_F(DataPanes, GeneralMeteorAndNamedStarRows) {
  auto general = manager().getMiscDataViewController(true);
  general->registerDictionary(ObjectRecord{{"displayname", "Thing"}, {"magnitude", 2.5}});
  EXPECT_EQ(general->rowTexts(0).size(), 5u) << "name, constellation, rise, set, magnitude";
  // The record passed in had no rise time, so the key must have been added by the pane to its own
  // copy of the facts.
  EXPECT_EQ(general->record().count("rise"), 1u);

  auto meteor = manager().getMeteorDataViewController(true);
  meteor->registerDictionary(ObjectRecord{{"displayname", "Perseids"},
                                          {"constellation", "Perseus"},
                                          {"zenithHourlyRates", 100},
                                          {"peakDate", "Aug 12"},
                                          {"source", "109P"},
                                          {"uuid", 9901},
                                          {"raRads", 0.84},
                                          {"decRads", 1.0}});
  const auto rows = meteor->rowTexts(0);
  // Asserted before the rows are indexed, because 6 is the last one read and the access is
  // unchecked.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[4], "Peak Rate=100 an hour");
  EXPECT_EQ(rows[6], "Source=109P");

  auto named = manager().getNamedStarDataViewController(true);
  named->registerDictionary(
      ObjectRecord{{"displayname", "Vega"}, {"magnitude", 0.03}, {"rastring", "18:36.9"}, {"dec", 38.78}});
  EXPECT_EQ(row(*named, 0, 2), "Magnitude=0.03");
}

TEST_F(DataPanes, GoPostsTheAimAndTurnsOnTheLayerOfTheKind) {
  recordInfos({N::aimRADecl});
  auto general = manager().getMiscDataViewController(true);
  general->registerDictionary(
      ObjectRecord{{"displayname", "M42"}, {"datatype", 1}, {"raRads", 1.46}, {"decRads", -0.09}});
  OVPrefs::getObject().turnOff(OVPrefFlag::ConstellationFigures);
  general->center();
  // Exactly one aim must be posted: a second notification would lengthen the list and fail the
  // comparison.
  ASSERT_EQ(order, std::vector<std::string>{N::aimRADecl});
  EXPECT_EQ(ov::getString(lastInfo(N::aimRADecl), "displayname"), "M42");
}

TEST_F(DataPanes, ExoplanetPanesReadArchiveRecords) {
  recordInfos({N::aimRADecl});
  ov::Array system;
  system.push_back(ov::Dict{{"name", "Kepler-22 b"},
                            {"best_host_name", "Kepler-22"},
                            {"ra", 289.2175},
                            {"dec", 47.884},
                            {"koi_disposition", 7},
                            {"planet_period_formatted", "290 d"}});
  // This planet has an unreadable right ascension and few other keys; it must still be kept as the
  // second entry of the system.
  system.push_back(ov::Dict{{"name", "Kepler-22 c"}, {"ra", "bad"}});
  auto pane = manager().getExoplanetSystemDataViewController(true);
  // Kind 10 has no pane through getDataPane, yet data registered under it fills the exoplanet
  // system pane, which takes a list of planets rather than a single record.
  manager().registerData(ov::Value(system), 10, true);
  ASSERT_EQ(pane->planets().size(), 2u);
  EXPECT_EQ(row(*pane, 0, 1), "Status =7");
  EXPECT_EQ(row(*pane, 0, 2), "RA/Dec =") << "a missing key reads as absent";
  pane->center();
  const ov::Dict aim = lastInfo(N::aimRADecl);
  // The archive gives degrees and the aim wants radians; the divisor is 180 / pi, so 289.2175
  // becomes about 5.0478. A missing key reads as 0 and fails the comparison.
  EXPECT_NEAR(ov::getDouble(aim, "raRads").value_or(0), 289.2175 / 57.29577951308232, 1e-9);
  EXPECT_NEAR(ov::getDouble(aim, "decRads").value_or(0), 47.884 / 57.29577951308232, 1e-9);
  // A full turn is about 6.283 radians, so a value above 7 can only be degrees. An aim without
  // this key passes, because the second lookup runs only when the first finds something.
  EXPECT_FALSE(ov::find(aim, "ra") && ov::find(aim, "ra")->toDouble() > 7) << "no degrees left as radians";

  // Planet rows and detail rows are cells of their own identifiers.
  auto& table = pane->tableView();
  table.setFrame({0, 0, 320, 400});
  table.reloadData();
  // Section 1 lists the planets and section 0 the facts of the system. The null check comes first
  // because the next lines dereference the cells.
  ASSERT_NE(table.cellForRow({1, 0}), nullptr);
  EXPECT_EQ(table.cellForRow({1, 0})->reuseIdentifier(), OVExoplanetSystemDataViewController::kPlanetCell);
  EXPECT_EQ(table.cellForRow({0, 0})->reuseIdentifier(), OVDataViewCell::kIdentifier);
  pane->selectAccessory(1);
  ASSERT_NE(pane->planetPane(), nullptr);
  EXPECT_EQ(pane->planetPane()->rowTexts(0).size(), 10u) << "a row for each fact, none empty";
  pane->selectAccessory(5);  // beyond the list: nothing
}

// Each topic's "?" in the star pane opens that topic's built-in page, titled
// as its header.
TEST_F(DataPanes, TheStarPanesHelpButtonsOpenTheirTopicsPage) {
  std::vector<std::pair<std::string, std::string>> opened;
  // Replaces the opening of a help page with a recorder that notes the stub and title, so a tap
  // can be checked without showing a page.
  OVScreenSlots::setHelpPage([&](ov::kit::ViewController*, const std::string& stub, const std::string& title) {
    opened.emplace_back(stub, title);
  });
  auto pane = manager().getStarPIDataViewController(true);
  pane->registerDictionary(ObjectRecord{{"name", "Alp Ori"}, {"propername", "Betelgeuse"}});
  ov::kit::TableView table;
  std::vector<std::pair<std::string, std::string>> expected;
  for (int s = 0; s < 5; ++s) {
    const auto header = pane->viewForHeader(table, s);
    ASSERT_TRUE(header);
    // The help button is recognised by its "?" title among the header's children; the cast skips
    // other views. Sending the touch action runs the same handler as a tap.
    for (const auto& child : header->subviews())
      if (auto* button = dynamic_cast<ov::kit::Button*>(child.get()); button && button->title(0) == "?")
        button->sendActions(ov::kit::ControlEvent::TouchUpInside);
    // The expectation is added whether or not a button was found, so a header without its "?"
    // leaves the two lists unequal at the end. Their order counts as well.
    expected.emplace_back(OVStarPIDataViewController::helpStub(s), "Details");
    EXPECT_TRUE(std::filesystem::exists(ov::Paths::resourcePath(std::string("help/") + expected.back().first + ".htm")))
        << expected.back().first;
  }
  EXPECT_EQ(opened, expected);
  // The recorder refers to the local list, so the slot has to let go of it before the test
  // returns; a later call would otherwise write to a list that no longer exists.
  OVScreenSlots::resetForTesting();
}
