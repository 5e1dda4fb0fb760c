// Rise and set as the panes show them in the running program are those of
// the user's own calendar day (from the local midnight of the program's time
// zone), east and west of Greenwich, in the morning and in the evening: the
// Sun's and the Moon's in their panes, Sirius's in its star pane, against
// astronomy-engine's first rise and set after that midnight
// (tests/app/data/local_day_riseset.tsv, tools/astro_oracle.js --localday).
// Tokyo at 07:30 on 2012 May 21 gave the evening before's moonset (18:06 for
// 19:01) while the day was that of universal time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "astro/Units.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "info/OVBaseDataViewController.h"
#include "info/OVDataPaneManager.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/StarInfoBuilder.h"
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

// Minutes after midnight of a clock text as the panes write it ("7:05 am",
// "12:30 pm", "19:01"); nothing for another text.
std::optional<double> clockMinutes(const std::string& text) {
  int h = 0, m = 0;
  char half[3] = {};
  const int read = std::sscanf(text.c_str(), "%d:%d %2s", &h, &m, half);
  if (read < 2) return std::nullopt;
  if (read == 3) {
    if (h == 12) h = 0;
    if (half[0] == 'p') h += 12;
  }
  return h * 60.0 + m;
}

// Minutes apart on a clock face.
double minutesApart(double a, double b) { return std::fabs(std::remainder(a - b, 1440.0)); }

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
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    prefs.turnOff(OVPrefFlag::FixedLocation);
    prefs.setLatLong(OVLocationHome, static_cast<float>(day.latDeg * kRadiansPerDegree),
                     static_cast<float>(day.lonDeg * kRadiansPerDegree), std::nullopt);
    shell.frames(4);  // the clock's ticks refresh the bodies for the place

    // The oracle's event as minutes after the local midnight.
    auto expected = [&](const std::string& body, bool rise) {
      const std::string& t = rise ? day.events.at(body).first : day.events.at(body).second;
      return t == "none" ? -1.0 : (std::stod(t) - day.midnight) / 60;
    };
    auto expectClock = [&](const std::string& text, double minutes, double tolerance, const std::string& what) {
      if (minutes < 0) return;  // none that day
      const std::optional<double> shown = clockMinutes(text);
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
