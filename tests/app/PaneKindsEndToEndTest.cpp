// Every kind of object pane in the running program, on a tablet and on a
// phone: each record comes from where the program takes it (the shipped
// catalogue, the radiant table, the other-objects list, the star files, the
// bodies' table refreshed for the sky date, and an exoplanet system from the
// archive on a loopback server), is shown in the shared window the pick's
// "Info" opens, and every row the pane fills holds a value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "TextAudit.h"
#include "catalogue/OVAsterismData.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVOtherData.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "info/OVDataPaneManager.h"
#include "info/OVExoplanetSystemDataViewController.h"
#include "layers/CGLMeteorShowers.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/StarInfoBuilder.h"
#include "online/OVExoplanets.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "support/LoopbackServer.h"
#include "ui/OVDataPaneDraggable.h"

namespace {

// 2000-01-01 12:00 UT (Julian date 2451545.0), a date of the astronomy-engine
// reference table (tests/astro/data/astro_oracle.tsv).
const char* kJ2000 = "orvane://commandURL?year=2000&month=1&day=1&hour=12&min=0&GMT=1";
// astronomy-engine's geometric distance of Mars from the Earth at that moment.
constexpr double kMarsAU = 1.849582179, kKilometresPerAU = 149597870.7;

// An archive answer for one confirmed system, with the columns the program asks for.
const char* kArchiveAnswer =
    "<VOTABLE><TABLE>"
    "<FIELD name='pl_hostname'/><FIELD name='st_vj'/><FIELD name='ra'/><FIELD name='dec'/><FIELD name='st_dist'/>"
    "<FIELD name='pl_rade'/><FIELD name='pl_orbper'/><FIELD name='pl_orbsmax'/><FIELD name='st_rad'/>"
    "<FIELD name='pl_trandur'/><FIELD name='pl_trandep'/><FIELD name='hd_name'/><FIELD name='hip_name'/>"
    "<FIELD name='pl_letter'/><FIELD name='pl_disc'/><FIELD name='pl_masse'/><FIELD name='pl_orbeccen'/>"
    "<FIELD name='pl_orbincl'/><FIELD name='pl_discmethod'/>"
    "<TR><TD>HD 209458</TD><TD>7.65</TD><TD>330.795</TD><TD>18.884</TD><TD>48.3</TD><TD>15.6</TD>"
    "<TD>3.52475</TD><TD>0.0471</TD><TD>1.2</TD><TD>0.127</TD><TD>1.5</TD><TD>HD 209458</TD><TD></TD><TD>b</TD>"
    "<TD>1999</TD><TD>219</TD><TD>0.0</TD><TD>86.7</TD><TD>Transit</TD></TR>"
    "</TABLE></VOTABLE>";

// Whether a label in the view (a navigation bar: its title) shows the text.
bool showsText(const ov::kit::View& view, const std::string& text) {
  if (auto* label = dynamic_cast<const ov::kit::Label*>(&view); label && !label->isHidden() && label->text() == text)
    return true;
  for (const auto& sub : view.subviews())
    if (showsText(*sub, text)) return true;
  return false;
}

struct PaneIdiom {
  const char* name;
  int width, height;
  bool phone;
};

class PaneKindsEndToEnd : public ::testing::TestWithParam<PaneIdiom> {
 protected:
  void SetUp() override { web.serve("/archive/cgi-bin/nstedAPI/nph-nstedAPI", kArchiveAnswer, "text/xml"); }

  // Shows the record in the shared window, as the pick's Info does, and
  // checks that the window is on the screen and every row the pane fills
  // (and its description, when it has one) holds a value.
  std::shared_ptr<OVBaseDataViewController> show(ShellHarness& shell, const ObjectRecord& record,
                                                 const std::string& what) {
    OVDataPaneManager& panes = OVDataPaneManager::getObject();
    const SkyObject object = SkyObject::fromRecord(record);
    if (GetParam().phone) {
      // The phone's Info: the pane pushed on the main navigation, the window's width.
      auto shown = panes.showPickedObject(object);
      shell.frames(30);
      EXPECT_NE(shown, nullptr) << what;
      auto pane = panes.getDataPane(object.kind, true);
      EXPECT_NE(pane, nullptr) << what;
      if (!shown || !pane) return nullptr;
      EXPECT_TRUE(shown->isDescendantOf(ov::kit::Screen::main().rootView().get())) << what;
      expectFilled(*pane, what);
      return pane;
    }
    auto window = panes.showPickDataPane(nullptr, object);
    shell.frames(30);
    EXPECT_NE(window, nullptr) << what;
    if (!window) return nullptr;
    EXPECT_TRUE(window->isDescendantOf(ov::kit::Screen::main().rootView().get())) << what;
    auto pane = std::dynamic_pointer_cast<OVBaseDataViewController>(panes.sharedWindow()->baseDataViewController());
    EXPECT_NE(pane, nullptr) << what;
    if (!pane) return nullptr;
    expectFilled(*pane, what);
    return pane;
  }

  static void expectFilled(OVBaseDataViewController& pane, const std::string& what) {
    ov::kit::TableView& table = pane.tableView();
    int rows = 0;
    for (int section = 0; section < pane.numberOfSections(table); ++section) {
      if (pane.isDescriptionSection(section)) {
        table.reloadData();
        const std::string description = pane.descriptionView().text();
        EXPECT_FALSE(description.empty() || description == "-none-") << what << ": description";
        continue;
      }
      const std::vector<std::string> texts = pane.rowTexts(section);
      for (size_t r = 0; r < texts.size(); ++r) {
        const std::string& row = texts[r];
        const std::string value = row.substr(row.find('=') + 1);
        EXPECT_FALSE(value.empty() || value == "-none-" || value == "none") << what << ": " << row;
        ++rows;
        expectWhole(table, {section, static_cast<int>(r)}, what + ": " + row);
      }
    }
    EXPECT_GT(rows, 0) << what;
  }

  // The row, scrolled into view as a user would see it, shows each of its
  // texts whole: wrapped or shortened, never wider or taller than its label
  // at the smallest size the label may take.
  static void expectWhole(ov::kit::TableView& table, ov::kit::IndexPath path, const std::string& what) {
    table.scrollToRow(path, ov::kit::TableView::ScrollPosition::Top);
    table.layoutSubviews();
    ov::kit::TableViewCell* cell = table.cellForRow(path);
    ASSERT_NE(cell, nullptr) << what;
    cell->layoutIfNeeded();
    texttest::Walk walk;
    walk.visit(*cell, 1, texttest::windowRect(*cell, cell->bounds()));
    for (const texttest::Text& t : walk.texts)
      EXPECT_FALSE(t.cut) << what << ": " << texttest::describe(t) << " is cut";
  }

  static std::string rowTitled(OVBaseDataViewController& pane, int section, const std::string& title) {
    for (const std::string& row : pane.rowTexts(section))
      if (row.rfind(title + "=", 0) == 0) return row.substr(title.size() + 1);
    return {};
  }

  ovtest::LoopbackServer web;
};

}  // namespace

TEST_P(PaneKindsEndToEnd, EveryKindOfPaneShowsItsRowsFilled) {
  const PaneIdiom idiom = GetParam();
  ShellHarness shell(idiom.width, idiom.height, kJ2000, idiom.phone);
  ASSERT_TRUE(shell.start());
  ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/archive"));
  OVPrefs::getObject().turnOn(OVPrefFlag::MetricUnits);
  shell.frames(2);
  OVDatabaseManager& catalogue = OVDatabaseManager::getObject();

  // A star: Betelgeuse from the star files, as the named-star list builds it.
  auto betelgeuse = catalogue.loadDataFromDB("SELECT uuid FROM SimpleStarlikeObjects WHERE bestname = 'Betelgeuse'");
  ASSERT_TRUE(betelgeuse && betelgeuse->size() == 1);
  const int64_t starID = ov::getInt(betelgeuse->front(), "uuid").value_or(0);
  ASSERT_NE(CGLStarGlobeTerravue::getStarGlobe(), nullptr);
  ExtendedStarRecordBytes bytes{};
  ASSERT_TRUE(CGLStarGlobeTerravue::getStarGlobe()->readExtendedRecord(starID, bytes));
  StarInfoBuilder builder;
  builder.buildStarInfo(starID, bytes);
  auto star = show(shell, builder.getDictionary(), "Betelgeuse");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(rowTitled(*star, 2, "Spectral Class"), "M1 Ia-Iab")
      << "the full class; MK-Luminosity " << rowTitled(*star, 2, "MK-Luminosity");

  // The bodies, refreshed for the sky date: Mars, the Moon and Phobos.
  PlanetsAndMoonsTable& bodies = PlanetsAndMoonsTable::instance();
  bodies.update();
  for (int uuid : {499, 101, 401}) {
    const ObjectRecord* body = bodies.getRowWithUUID(uuid);
    ASSERT_NE(body, nullptr) << uuid;
    auto pane = show(shell, *body, ov::getString(*body, "displayname").value_or("?"));
    ASSERT_NE(pane, nullptr);
    if (uuid == 499) {
      // The distance from the Earth against astronomy-engine's (million km, to 0.1).
      const std::string distance = rowTitled(*pane, 0, "Dist. from Earth");
      EXPECT_NEAR(std::atof(distance.c_str()), kMarsAU * kKilometresPerAU / 1e6, 0.3) << distance;
      EXPECT_NE(distance.find("m-km"), std::string::npos) << distance;
    }
    // The Moon's surface gravity, 1.62 m/s² (NASA's Moon fact sheet), not
    // worked from the rounded 0.17 g (1.67).
    if (uuid == 101) EXPECT_EQ(rowTitled(*pane, 0, "Gravity"), "0.17 g (1.62 m/s²)");
  }

  // The bodies again in the other units (longer texts: pounds, miles).
  OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
  for (int uuid : {499, 101, 401}) {
    const ObjectRecord* body = bodies.getRowWithUUID(uuid);
    ASSERT_NE(body, nullptr) << uuid;
    auto pane = show(shell, *body, ov::getString(*body, "displayname").value_or("?") + " in miles and pounds");
    ASSERT_NE(pane, nullptr);
    // 1.62 m/s² in feet (0.3048 m): 5.31.
    if (uuid == 101) EXPECT_EQ(rowTitled(*pane, 0, "Gravity"), "0.17 g (5.31 ft/s²)");
    keepPicture(shell.picture(), std::string("pane-") + std::to_string(uuid) + "-" + idiom.name + ".png");
  }
  OVPrefs::getObject().turnOn(OVPrefFlag::MetricUnits);

  // Deep-sky objects from the catalogue: a Messier object and an NGC one,
  // with their published distances (parsecs: M42 412, the Helix 190) in
  // light years.
  const struct {
    const char* where;
    double parsecs;
  } deepSky[] = {{"messierID = 42", 412}, {"ngcID = 7293", 190}};
  for (const auto& [where, parsecs] : deepSky) {
    auto rows = catalogue.loadDataFromDB(std::string("SELECT uuid FROM DSO WHERE ") + where);
    ASSERT_TRUE(rows && !rows->empty()) << where;
    const auto record = catalogue.getDataWithUUID(ov::getInt(rows->front(), "uuid").value_or(0));
    ASSERT_TRUE(record) << where;
    auto pane = show(shell, *record, where);
    ASSERT_NE(pane, nullptr);
    // The window's bar names the object (it read "---").
    ASSERT_NE(pane->navigationController(), nullptr);
    const std::string name = ov::getString(*record, "comboname").value_or("?");
    EXPECT_TRUE(showsText(pane->navigationController()->navigationBar(), name)) << where << ": " << name;
    const std::string distance = rowTitled(*pane, 0, "Distance");
    EXPECT_NEAR(std::atof(distance.c_str()), parsecs * 3.2616, parsecs * 3.2616 * 0.01) << where << ": " << distance;
    EXPECT_NE(distance.find(" LY"), std::string::npos) << where << ": " << distance;
  }

  // A constellation, an asterism, a meteor shower and an other object.
  ASSERT_FALSE(OVConstData::getObject().getArray().empty());
  show(shell, OVConstData::getObject().getArray().front(), "a constellation");
  ASSERT_FALSE(OVAsterismData::getObject().getArray().empty());
  show(shell, OVAsterismData::getObject().getArray().front(), "an asterism");
  ASSERT_FALSE(CGLMeteorShowers::getObject().getArray().empty());
  show(shell, CGLMeteorShowers::getObject().getArray().front(), "a meteor shower");
  ASSERT_FALSE(OVOtherData::getObject().getArray().empty());
  ObjectRecord other = OVOtherData::getObject().getArray().front();
  other["datatype"] = 5;  // the other-objects list opens the general pane
  show(shell, other, "an other object");

  // An exoplanet system, as the archive answers it, in its pane and its planet's.
  EXPECT_FALSE(OVExoplanets::getObject().fetchData({"HD 209458"}, 2).empty());
  ASSERT_TRUE(
      framesUntil(shell, [] { return !OVExoplanets::getObject().getExoplanetRecordsForName("HD 209458").empty(); }));
  const std::vector<ov::Dict> system = OVExoplanets::getObject().getExoplanetRecordsForName("HD 209458");
  ov::Array records(system.begin(), system.end());
  OVDataPaneManager& panes = OVDataPaneManager::getObject();
  panes.registerData(ov::Value(records), 10, true);
  auto exo = panes.getExoplanetSystemDataViewController(true);
  expectFilled(*exo, "HD 209458");
  exo->selectAccessory(0);
  ASSERT_NE(exo->planetPane(), nullptr);
  expectFilled(*exo->planetPane(), "HD 209458 b");
  OVPrefs::getObject().turnOff(OVPrefFlag::MetricUnits);
}

INSTANTIATE_TEST_SUITE_P(Idioms, PaneKindsEndToEnd,
                         ::testing::Values(PaneIdiom{"tablet", 1024, 768, false}, PaneIdiom{"phone", 375, 667, true},
                                           PaneIdiom{"phone390x844", 390, 844, true}),
                         [](const ::testing::TestParamInfo<PaneIdiom>& info) { return std::string(info.param.name); });
