// The extras, display, time and system screens: rows by edition, night
// vision with its restart question, the sound on turning sound effects on,
// the choosers they open and the disabled row.

#include "SettingsFixture.h"
#include "core/FlatPillButton.h"
#include "core/OVRestart.h"
#include "settings/OVDisplayPrefsViewController.h"
#include "settings/OVExtrasPrefsViewController.h"
#include "settings/OVSystemPrefsViewController.h"
#include "settings/OVTimePrefsViewController.h"

// The edition is set before the screen is made, so each case builds its rows afresh. Edition 5 has
// three rows and starts at "sfx", without the compass dial that leads in editions 1 and 3.
TEST_F(SettingsTest, TheExtrasRowsFollowTheEdition) {
  struct Case {
    int edition;
    size_t rows;
    const char* first;
  };
  const Case cases[] = {{3, 9, "compassdial"}, {5, 3, "sfx"}, {4, 0, ""}, {1, 7, "compassdial"}};
  for (const Case& c : cases) {
    setAppType(c.edition);
    auto extras = std::make_shared<OVExtrasPrefsViewController>();
    extras->view();
    // An assertion and not an expectation, because the next check indexes the list. Edition 4 has
    // no rows, so there the first row is not looked at.
    ASSERT_EQ(extras->menuList().size(), c.rows) << "edition " << c.edition;
    if (c.rows) {
      EXPECT_EQ(extras->menuList()[0].command, c.first) << "edition " << c.edition;
    }
  }
}

TEST_F(SettingsTest, SoundEffectsBeepWhenTurnedOnAndTheCompassDialHasItsOwnNotice) {
  auto extras = show(std::make_shared<OVExtrasPrefsViewController>());
  // Turned off first, so that the first tap is surely the one that turns the sounds on. The count
  // then goes to 1 and has to stay there after the second tap.
  prefs().turnOff(OVPrefFlag::SoundEffects);
  tapRow(*extras, "sfx");
  advance(0.1);
  EXPECT_EQ(sounds, 1) << "turning sound effects on is heard";
  tapRow(*extras, "sfx");
  advance(0.1);
  EXPECT_EQ(sounds, 1) << "turning them off is not";
  changes.clear();
  tapRow(*extras, "compassdial");
  EXPECT_EQ(changes.back().name, "compassDialStateChanged");
}

// The setting is stored and announced as soon as the row is tapped; the question only decides
// about the restart. So neither answer takes the setting back, and "No" adds no notice: the last
// one is still "nightvision".
TEST_F(SettingsTest, NightVisionSwitchesAtOnceAndAsksToRestart) {
  auto display = show(std::make_shared<OVDisplayPrefsViewController>());
  // "No" goes first, so that the restart request is seen unset before "Yes" sets it.
  for (const char* answer : {"No", "Yes"}) {
    // Each round has to begin with night vision off, or the tap would turn it off.
    prefs().turnOff(OVPrefFlag::NightVision);
    changes.clear();
    tapRow(*display, "nightvision");
    EXPECT_TRUE(stored(OVPrefFlag::NightVision)) << "before any answer";
    EXPECT_EQ(changes, (std::vector<Change>{{"dismissPopover"}, {"nightvision", 74, 1}}));
    RNBlurModalView* box = question();
    ASSERT_NE(box, nullptr);
    const bool yes = std::string(answer) == "Yes";
    EXPECT_TRUE(finger().tap(yes ? *box->button1() : *box->button2())) << answer;
    advance(0.5);
    EXPECT_TRUE(stored(OVPrefFlag::NightVision)) << answer;
    EXPECT_EQ(changes.back().name, yes ? "quitApp" : "nightvision") << answer;
    // "Yes" quits to come back: the restart waits for the normal exit.
    EXPECT_EQ(OVRestart::requested(), yes) << answer;
  }
  // The chart mode is the contrast: one notice, and the popover is not dismissed.
  changes.clear();
  tapRow(*display, "chart_mode");
  EXPECT_EQ(changes, (std::vector<Change>{{"chartMode", 97, 1}}));
}

TEST_F(SettingsTest, ADisabledRowTakesNoTap) {
  setAppType(5);
  auto display = show(std::make_shared<OVDisplayPrefsViewController>());
  // The row has to be there for the test to mean anything; a missing row would take no tap either.
  ASSERT_GE(rowOf(*display, "shownews"), 0);
  prefs().turnOff(OVPrefFlag::ObservatoryNews);
  tapRow(*display, "shownews");
  EXPECT_FALSE(stored(OVPrefFlag::ObservatoryNews));
  EXPECT_TRUE(changes.empty());
}

// These rows stand on preference flags but act as buttons: after a tap the flag is off again, and
// the notice carries 0 as its value, whether or not a chooser opened.
TEST_F(SettingsTest, TheTimeAndSystemRowsOpenTheirChoosersAndKeepThem) {
  struct Case {
    // A factory and not a screen, because each case needs two: one tapped while no chooser is
    // registered, and one made after the maker is set.
    std::function<std::shared_ptr<OVPrefsViewController>()> make;
    const char* command;
    OVPrefFlag flag;
    OVSettingsChoosers::Chooser chooser;
  };
  const Case cases[] = {
      {[] { return std::make_shared<OVTimePrefsViewController>(); }, "setTime", OVPrefFlag::DateTimeChooser,
       OVSettingsChoosers::Chooser::DateTime},
      {[] { return std::make_shared<OVSystemPrefsViewController>(); }, "select_city", OVPrefFlag::CityChooser,
       OVSettingsChoosers::Chooser::City},
      {[] { return std::make_shared<OVSystemPrefsViewController>(); }, "set_lat_long", OVPrefFlag::LatLongChooser,
       OVSettingsChoosers::Chooser::Location},
  };
  for (const Case& c : cases) {
    auto screen = show(c.make());
    // Before the chooser exists the row opens nothing and switches nothing.
    changes.clear();
    tapRow(*screen, c.command);
    EXPECT_FALSE(stored(c.flag)) << c.command;
    EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", OVPrefFlags::number(c.flag), 0}})) << c.command;
    OVSettingsChoosers::resetForTesting();
    auto chooser = fillChooser(c.chooser);
    // The first call hands out the prepared chooser, later calls a different controller. If the
    // chooser were made again on the second visit, the comparison with chooser below would fail.
    OVSettingsChoosers::setMaker(c.chooser, [chooser, n = 0]() mutable {
      return n++ == 0 ? chooser : std::make_shared<OVParentTableViewController>();
    });
    auto again = c.make();
    show(again);
    for (int visit = 0; visit < 2; ++visit) {
      changes.clear();
      tapRow(*again, c.command);
      EXPECT_EQ(nav().topViewController(), chooser) << c.command << ": the same chooser on every visit";
      EXPECT_FALSE(stored(c.flag)) << c.command;
      EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", OVPrefFlags::number(c.flag), 0}})) << c.command;
      // Back to the settings screen without animation, so the second visit starts from the same
      // place as the first.
      nav().popViewController(false);
    }
    // Clears the maker and the kept chooser, so that the next case again starts with none.
    OVSettingsChoosers::resetForTesting();
  }
  auto time = show(std::make_shared<OVTimePrefsViewController>());
  EXPECT_EQ(cellOf(*time, "setTime").accessory(), OVPrefsCell2::kChevron);
  changes.clear();
  // An ordinary switch on the same screen: its notice carries 1, where the chooser rows carry 0.
  tapRow(*time, "perpmotion");
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 112, 1}}));
}
