// The date screen's Sunrise and Sunset in the running program at Tromsø, the
// screen opened by taps (main menu > Settings > Time > the date and time
// row) in a 1024 x 768 window and on a phone held upright (390 x 844), the
// buttons tapped late in the local day: the sky lands on the Sun's rise or
// set of that local day, the one the bodies' table (the Sun's pane) shows,
// within a minute of astronomy-engine's (tests/settings/data/sun_local_year.tsv,
// tools/astro_oracle.js --sunyear), and the wheels show it; 2027-05-17, which
// has a sunrise but no sunset, says so. At 23:50 Sunset had landed on 00:23 of
// the next day, and on 2026-11-27 the screen said the Sun did not rise or set
// while the pane showed both.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "astro/Units.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "core/RNCloseButton.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVPrefsViewController.h"
#include "settings/OVPrefsTopicViewController.h"
#include "support/ClockMinutes.h"
#include "support/OracleRows.h"
#include "support/TimeZoneFor.h"
#include "support/VirtualTime.h"
#include "ui/STSegmentedControl.h"

// A namespace of its own: the test sources are built together.
namespace datescreensun {

constexpr double kTromsoLat = 69.6492, kTromsoLon = 18.9553;

// The oracle's Tromsø day that starts at a local midnight: its end and its
// rise and set (Unix seconds; none when the day lacks the event).
struct Day {
  double midnight = 0, next = 0;
  std::optional<double> rise, set;
};

std::optional<Day> tromsoDay(double midnight) {
  for (const std::vector<std::string>& row : ovtest::oracleRows(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() /
                                                                "settings" / "data" / "sun_local_year.tsv")) {
    if (row.size() != 9 || row[1] != "Europe/Oslo" || std::stod(row[4]) != midnight) continue;
    auto at = [](const std::string& t) { return t == "none" ? std::nullopt : std::optional(std::stod(t)); };
    return Day{midnight, std::stod(row[5]), at(row[6]), at(row[7])};
  }
  ADD_FAILURE() << "no oracle day from " << midnight;
  return std::nullopt;
}

// The texts of the alert shown now, a line each; empty when none shows.
std::string shownAlertTexts() {
  RNBlurModalView* alert = menurows::shownQuestion(*ov::kit::Screen::main().rootView());
  if (!alert) return {};
  std::string texts;
  std::function<void(const ov::kit::View&)> walk = [&](const ov::kit::View& v) {
    if (auto* label = dynamic_cast<const ov::kit::Label*>(&v); label && !label->text().empty())
      texts += label->text() + "\n";
    for (const auto& s : v.subviews()) walk(*s);
  };
  walk(*alert);
  return texts;
}

// The Sun's rise or set as the bodies' table writes it for its pane.
std::string sunText(const char* key) {
  const ObjectRecord* sun = PlanetsAndMoonsTable::instance().getRowWithUUID(100);
  return sun ? ov::getString(*sun, key).value_or("") : "";
}

}  // namespace datescreensun

TEST(DateScreenSunEndToEnd, SunriseAndSunsetAtTromsoLandOnTheDaysOwnEvents) {
  using namespace datescreensun;
  struct Window {
    int w, h;
    bool phone;
  };
  // Local midnights (Unix seconds) of Tromsø days: 2027-05-17 (a sunrise at
  // 01:21, no sunset), 2026-11-27 (the last day before the polar night).
  constexpr double kMay17 = 1810504800, kNov27 = 1795734000;
  for (const Window window : {Window{1024, 768, false}, Window{390, 844, true}}) {
    SCOPED_TRACE(window.phone ? "phone 390x844" : "1024x768");
    TimeZoneFor zone("Europe/Oslo");
    const std::optional<Day> may17 = tromsoDay(kMay17), nov27 = tromsoDay(kNov27);
    ASSERT_TRUE(may17 && nov27);
    ASSERT_TRUE(may17->rise && !may17->set && nov27->rise && nov27->set);
    ovtest::startVirtualTime(may17->next - 600);  // 23:50
    ShellHarness shell(window.w, window.h, {}, window.phone);
    shell.showToolbar();
    // The sky behind the screens is not under test; the Sun's place is.
    shell.emptyLayersBut({OVSkyLayerSlot::SolarSystem});
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    prefs.turnOff(OVPrefFlag::FixedLocation);
    prefs.setLatLong(OVLocationHome, static_cast<float>(kTromsoLat * kRadiansPerDegree),
                     static_cast<float>(kTromsoLon * kRadiansPerDegree), std::nullopt);
    shell.frames(4);

    // Main menu > Settings > Time > the date and time row, tapped.
    OVPrefsTopicViewController* topics = menurows::openSettingsTopic(shell, "Time");
    ASSERT_TRUE(topics && topics->navigationController());
    ov::kit::NavigationController& nav = *topics->navigationController();
    auto time = std::dynamic_pointer_cast<OVPrefsViewController>(nav.topViewController());
    ASSERT_NE(time, nullptr);
    ASSERT_TRUE(shell.tapRow(time->tableView(), {0, rowOf(*time, "setTime")}));
    auto screen = std::dynamic_pointer_cast<OVDateTimeViewController>(nav.topViewController());
    ASSERT_NE(screen, nullptr) << "the date and time screen is pushed";
    ovtest::ScreenFinger finger = shell.finger();

    // A tap on a jump button late in the day; where the sky landed.
    auto tapJump = [&](int segment) {
      prefs.setTimeState(OVTimeStateRealTime);
      shell.frames(2);
      EXPECT_TRUE(finger.tap(*screen->jumpControl().segmentButton(segment))) << "the button is on the screen";
      shell.frames(30);
    };
    auto expectLanded = [&](const Day& day, bool rise) {
      const char* what = rise ? "Sunrise" : "Sunset";
      EXPECT_EQ(shownAlertTexts(), "") << what;
      EXPECT_EQ(prefs.getTimeState(), OVTimeStateSetTime) << what;
      const double sky = getSkyDate().seconds, oracle = *(rise ? day.rise : day.set);
      EXPECT_LT(std::fabs(sky - oracle), 60)
          << what << " landed " << (sky - day.midnight) / 60 << " min after local midnight, the oracle's "
          << (oracle - day.midnight) / 60;
      // The wheels and the Sun's pane show that minute of the day.
      const ov::CalendarFields local = ov::DateTime::localFields(sky);
      EXPECT_EQ(screen->currentPickerDate().day, local.day) << what;
      EXPECT_EQ(screen->currentPickerDate().hour, local.hour) << what;
      EXPECT_EQ(screen->currentPickerDate().min, local.minute) << what;
      EXPECT_EQ(screen->timePicker().selectedRow(1) % 60, local.minute) << what;
      const std::string paneText = sunText(rise ? "rise" : "set");
      EXPECT_EQ(ovtest::clockMinutes(paneText), std::optional(local.hour * 60.0 + local.minute))
          << what << ": the Sun's pane reads " << paneText;
    };

    // 2027-05-17 at 23:50: no sunset that day, said so; its sunrise.
    tapJump(1);
    const std::string alert = shownAlertTexts();
    EXPECT_NE(alert.find("The Sun does not set here today."), std::string::npos) << "the alert reads: " << alert;
    EXPECT_EQ(prefs.getTimeState(), OVTimeStateRealTime) << "no jump";
    EXPECT_EQ(sunText("set"), "n/a") << "the pane has no sunset either";
    // Its close button takes it away.
    if (RNBlurModalView* shown = menurows::shownQuestion(*ov::kit::Screen::main().rootView());
        shown && shown->dismissButton()) {
      EXPECT_TRUE(finger.tap(*shown->dismissButton()));
      shell.frames(60);
      EXPECT_EQ(shownAlertTexts(), "") << "closed";
    }
    tapJump(0);
    expectLanded(*may17, true);

    // 2026-11-27 at 23:50: both, 20 minutes apart around noon.
    // The running program's clock (its own, one step a frame).
    auto* clock = dynamic_cast<ov::VirtualClock*>(&ov::Clock::current());
    ASSERT_NE(clock, nullptr);
    clock->setWallTime(nov27->next - 600);
    for (int segment : {1, 0}) {
      tapJump(segment);
      expectLanded(*nov27, segment == 0);
    }
    OVDateTimeViewController::resetForTesting();
  }
}
