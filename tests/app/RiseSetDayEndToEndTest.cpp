// Rise and set as the panes show them in the running program are those of
// the user's own calendar day (from the local midnight of the program's time
// zone), east and west of Greenwich, in the morning and in the evening: the
// Sun's and the Moon's in their panes, Sirius's in its star pane, against
// astronomy-engine's first rise and set after that midnight
// (tests/app/data/local_day_riseset.tsv, tools/astro_oracle.js --localday).
// Tokyo at 07:30 on 2012 May 21 gave the evening before's moonset (18:06 for
// 19:01) while the day was that of universal time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ShellHarness.h"
#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "info/OVBaseDataViewController.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/StarInfoBuilder.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewpointManager.h"
#include "support/ClockMinutes.h"
#include "support/OracleRows.h"
#include "support/TimeZoneFor.h"
#include "support/VirtualTime.h"
#include "ui/OVDataPaneDraggable.h"

namespace {

struct LocalDay {
  std::string zone;
  double moment = 0, latDeg = 0, lonDeg = 0, midnight = 0;            // Unix seconds, degrees
  std::map<std::string, std::pair<std::string, std::string>> events;  // body: rise, set (Unix seconds or "none")
};

std::vector<LocalDay> localDays() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" / "local_day_riseset.tsv");
  EXPECT_TRUE(in.good());
  std::vector<LocalDay> days;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind == "localday") {
      LocalDay d;
      f >> d.zone >> d.moment >> d.latDeg >> d.lonDeg >> d.midnight;
      days.push_back(d);
    } else if (kind == "event") {
      std::string body, rise, set;
      f >> body >> rise >> set;
      days.back().events[body] = {rise, set};
    }
  }
  return days;
}

// Minutes apart on a clock face.
double minutesApart(double a, double b) { return std::fabs(std::remainder(a - b, 1440.0)); }

// The user at a place of their own (not the device's).
void placeTheUser(double latDeg, double lonDeg) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.turnOff(OVPrefFlag::FixedLocation);
  prefs.setLatLong(OVLocationHome, static_cast<float>(latDeg * kRadiansPerDegree),
                   static_cast<float>(lonDeg * kRadiansPerDegree), std::nullopt);
}

std::shared_ptr<OVBaseDataViewController> showPane(ShellHarness& shell, const ObjectRecord& record) {
  OVDataPaneManager& panes = OVDataPaneManager::getObject();
  if (!panes.showPickDataPane(nullptr, SkyObject::fromRecord(record))) return nullptr;
  shell.frames(30);
  return std::dynamic_pointer_cast<OVBaseDataViewController>(panes.sharedWindow()->baseDataViewController());
}

std::string rowTitled(OVBaseDataViewController& pane, const std::string& title) {
  for (int section = 0; section < pane.numberOfSections(pane.tableView()); ++section) {
    if (pane.isDescriptionSection(section)) continue;
    for (const std::string& row : pane.rowTexts(section))
      if (row.rfind(title + "=", 0) == 0) return row.substr(title.size() + 1);
  }
  return {};
}

}  // namespace

TEST(RiseSetDayEndToEnd, PanesGiveTheRiseAndSetOfTheUsersOwnDay) {
  const std::vector<LocalDay> days = localDays();
  ASSERT_EQ(days.size(), 8u);
  for (const LocalDay& day : days) {
    char when[64];
    std::snprintf(when, sizeof when, " at %.0f s after local midnight", day.moment - day.midnight);
    SCOPED_TRACE(day.zone + when);
    TimeZoneFor zone(day.zone);
    ovtest::startVirtualTime(day.moment);
    ShellHarness shell(1024, 768);
    ASSERT_TRUE(shell.start());
    placeTheUser(day.latDeg, day.lonDeg);
    shell.frames(4);  // the clock's ticks refresh the bodies for the place

    // The oracle's event as minutes after the local midnight.
    auto expected = [&](const std::string& body, bool rise) {
      const std::string& t = rise ? day.events.at(body).first : day.events.at(body).second;
      return t == "none" ? -1.0 : (std::stod(t) - day.midnight) / 60;
    };
    auto expectClock = [&](const std::string& text, double minutes, double tolerance, const std::string& what) {
      if (minutes < 0) return;  // none that day
      const std::optional<double> shown = ovtest::clockMinutes(text);
      ASSERT_TRUE(shown) << what << ": " << text;
      char oracle[16];
      std::snprintf(oracle, sizeof oracle, "%d:%02d", int(minutes) / 60, int(minutes) % 60);
      EXPECT_LE(minutesApart(*shown, minutes), tolerance) << what << " shows " << text << ", the oracle " << oracle;
    };

    // The Sun and the Moon in their panes: "rise / set". Our times are for
    // the disc's centre, the oracle's for its upper limb (a few minutes).
    for (const auto& [uuid, body] : {std::pair{100, std::string("sun")}, std::pair{101, std::string("moon")}}) {
      const ObjectRecord* record = PlanetsAndMoonsTable::instance().getRowWithUUID(uuid);
      ASSERT_NE(record, nullptr);
      auto pane = showPane(shell, *record);
      ASSERT_NE(pane, nullptr) << body;
      const std::string text = rowTitled(*pane, "Rise/Set");
      const size_t slash = text.find(" / ");
      ASSERT_NE(slash, std::string::npos) << body << ": " << text;
      expectClock(text.substr(0, slash), expected(body, true), 4, body + " rise");
      expectClock(text.substr(slash + 3), expected(body, false), 4, body + " set");
    }

    // Sirius from the star files, in its star pane.
    auto rows = OVDatabaseManager::getObject().loadDataFromDB(
        "SELECT uuid FROM SimpleStarlikeObjects WHERE bestname = 'Sirius'");
    ASSERT_TRUE(rows && rows->size() == 1);
    const int64_t starID = ov::getInt(rows->front(), "uuid").value_or(0);
    ASSERT_NE(CGLStarGlobeTerravue::getStarGlobe(), nullptr);
    ExtendedStarRecordBytes bytes{};
    ASSERT_TRUE(CGLStarGlobeTerravue::getStarGlobe()->readExtendedRecord(starID, bytes));
    StarInfoBuilder builder;
    builder.buildStarInfo(starID, bytes);
    auto star = showPane(shell, builder.getDictionary());
    ASSERT_NE(star, nullptr);
    expectClock(rowTitled(*star, "Rise"), expected("sirius", true), 1.5, "Sirius rise");
    expectClock(rowTitled(*star, "Set"), expected("sirius", false), 1.5, "Sirius set");
  }
}

// The Moon's rise and set as the user reads them after a tap on the Moon
// where the frame draws it: in its pick popup and, from the popup's info
// button, in its pane. Kolkata 2026-12-17 at 22:30 IST, an hour and a half
// before the Moon sets at 23:58 (the program said 23:03, the 16th's moonset,
// all day); Anchorage 2027-08-27, a day without a moonrise, at 06:00 and at
// 23:00 AKDT ("Rise 23:35" the evening before's and "Rise 1:15" the next
// day's): "n/a" for the rise. Against astronomy-engine from the local
// midnight (tests/astro/data/local_month_riseset.tsv).
TEST(RiseSetDayEndToEnd, TheMoonsPopupAndPaneGiveItsRiseAndSetOfTheLocalDay) {
  constexpr int kW = 640, kH = 480;
  struct Case {
    const char* what;
    const char* zone;
    double moment;  // Unix seconds
    double latDeg, lonDeg;
  };
  const Case cases[] = {
      {"Kolkata 2026-12-17 22:30", "Asia/Kolkata", 1797526800, 22.5726, 88.3639},
      {"Anchorage 2027-08-27 06:00", "America/Anchorage", 1819375200, 61.2181, -149.9003},
      {"Anchorage 2027-08-27 23:00", "America/Anchorage", 1819436400, 61.2181, -149.9003},
  };
  // The oracle's Moon of the local day holding each moment: clock minutes or none.
  struct Day {
    std::string zone;
    double midnight = 0, next = 0;
    std::string rise, set;
  };
  std::vector<Day> days;
  for (const std::vector<std::string>& row : ovtest::oracleRows(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() /
                                                                "astro" / "data" / "local_month_riseset.tsv")) {
    if (row.size() == 6 && row[0] == "day") days.push_back({row[1], std::stod(row[4]), std::stod(row[5]), "", ""});
    if (row.size() == 6 && row[0] == "event" && row[1] == "moon" && !days.empty()) {
      days.back().rise = row[3];
      days.back().set = row[5];
    }
  }
  ASSERT_FALSE(days.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto day = std::find_if(days.begin(), days.end(), [&c](const Day& d) {
      return d.zone == c.zone && c.moment >= d.midnight && c.moment < d.next;
    });
    ASSERT_NE(day, days.end());
    TimeZoneFor zone(c.zone);
    ovtest::startVirtualTime(c.moment);
    ShellHarness shell(kW, kH);
    shell.emptyLayersBut({OVSkyLayerSlot::SolarSystem, OVSkyLayerSlot::PickHighlight});
    ASSERT_TRUE(shell.start());
    placeTheUser(c.latDeg, c.lonDeg);
    shell.deepSkyChart();
    // The view looks at the Moon where the program's own ephemeris puts it
    // (its texts are under test here, not its place).
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    viewpoints.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 6.0 * kRadiansPerDegree);
    double ra = 0, dec = 0;
    ASSERT_TRUE(getEquLocation("moon", "earth", ra, dec, getAstroJulianDate(), currentObserver()));
    viewpoints.aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
    shell.frames(3);
    ovtest::ScreenFinger finger = shell.finger();
    finger.longPressAt({kW / 2.0f, kH / 2.0f}, 0.5);
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);
    ASSERT_EQ(picks->getNumberOfPickedObjects(), 1) << "the press picks the Moon";
    EXPECT_EQ(ov::getInt(picks->pickedObjects()[0]->getDictionary(), "uuid"), std::optional<int64_t>(101));
    auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
    ASSERT_NE(popup, nullptr);
    OVDataFan& fan = popup->fanController().fan();
    // The popup grows, then its rows come in.
    for (int i = 0; i < 60 && fan.value(1).text().empty(); ++i) shell.frames(5);
    EXPECT_EQ(fan.title(1).text(), "Rise/Set ");
    const std::string popupText = fan.value(1).text();

    OVDataPaneManager* panes = nullptr;
    std::shared_ptr<OVBaseDataViewController> pane;
    for (int i = 0; i < 30 && !pane; ++i) {
      if (finger.tap(popup->sidebar().infoButton())) {
        shell.frames(10);
        panes = OVDataPaneManager::existing();
        if (panes && panes->sharedWindow())
          pane = std::dynamic_pointer_cast<OVBaseDataViewController>(panes->sharedWindow()->baseDataViewController());
      } else {
        shell.frames(5);
      }
    }
    ASSERT_NE(pane, nullptr) << "info opens the Moon's pane";
    const std::string paneText = rowTitled(*pane, "Rise/Set");
    keepPicture(shell.picture(), std::string("moon pane ") + c.what + ".png");

    for (const auto& [text, where] : {std::pair{popupText, "popup"}, std::pair{paneText, "pane"}}) {
      const size_t slash = text.find(" / ");
      ASSERT_NE(slash, std::string::npos) << where << ": " << text;
      for (const auto& [shown, oracle, what] : {std::tuple{text.substr(0, slash), day->rise, "rise"},
                                                std::tuple{text.substr(slash + 3), day->set, "set"}}) {
        if (oracle == "none") {
          EXPECT_EQ(shown, "n/a") << where << " " << what << ": " << text;
          continue;
        }
        const std::optional<double> minutes = ovtest::clockMinutes(shown);
        ASSERT_TRUE(minutes) << where << " " << what << ": " << text;
        // The text's minute is cut, not rounded.
        EXPECT_NEAR(*minutes + 0.5, std::stod(oracle), 1.0)
            << where << " " << what << ": " << text << ", oracle " << oracle << " min";
      }
    }
  }
}
