// The About screen's values, tell-a-friend's mail address by edition, and
// the text box.

#include <gtest/gtest.h>

#include "HelpFixture.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVInfoViewController.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVCommManager.h"
#include "online/OVTextBoxViewController.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextView.h"
#include "support/CalendarOracle.h"

namespace {
// The store that the mail address and the About screen read, so a test sets or removes its keys
// before it asks for a text.
ov::UserDefaults& defaults() { return ov::UserDefaults::standard(); }
}  // namespace

// The tall case pins the factor: 4205 m times 3.28084 is 13795.9 ft, while a factor rounded to
// 3.28 would give 13792.4. At 12.7 m both round to 41.7.
TEST(AboutAltitude, FeetAreTheMetresTimesTheFootFactor) {
  const struct {
    float metres;
    const char* text;
  } cases[] = {{12.7f, "41.7 ft (12.7 m)"},
               {-3.6f, "-11.8 ft (-3.6 m)"},
               {0, "0.0 ft (0.0 m)"},
               {4205.0f, "13795.9 ft (4205.0 m)"}};
  for (const auto& c : cases) EXPECT_EQ(OVInfoViewController::altitudeText(c.metres), c.text);
}

TEST_F(HelpTest, TellAFriendAddressByEdition) {
  defaults().set("storeLink2", "https://example.org/app?id=1&lang=en");
  defaults().set("shortLink", "https://ex.example/o");
  const struct {
    int edition;
    // Pieces the address must and must not contain. A bare # would start a URL fragment and cut
    // the body short, and a bare & inside the link would start a new mail field, so both have to
    // be percent-encoded.
    std::vector<std::string> has, hasNot;
  } cases[] = {
      {3, {"&body=", "%23Astronomy", "https%3A%2F%2Fex.example%2Fo"}, {"#", "iPhone", "%0A"}},
      {6, {"&body=", "Orvane%20VR%20%23Astronomy"}, {"#"}},
      {2, {"&body=", "desktop.%0A%0Ahttps%3A%2F%2Fexample.org%2Fapp%3Fid%3D1%26lang%3Den"}, {"lang=en"}},
      {1, {"&body=", "Orvane%20%28Lite%29"}, {}},
      {5, {"&body=Check%20out%20Vexoscope"}, {}},
  };
  for (const auto& c : cases) {
    const std::string address = OVCommManager::mailAddress(c.edition);
    // rfind from position 0 tests the beginning: the recipient stays empty and the subject comes
    // first.
    EXPECT_EQ(address.rfind("mailto:?subject=", 0), 0u) << c.edition;
    EXPECT_EQ(address.find(' '), std::string::npos) << c.edition;
    for (const auto& s : c.has)
      EXPECT_NE(address.find(s), std::string::npos) << c.edition << ": " << s << " in " << address;
    for (const auto& s : c.hasNot) EXPECT_EQ(address.find(s), std::string::npos) << c.edition << ": " << s;
  }
  // No link set: the text ends without one.
  defaults().remove("storeLink2");
  // Two encoded line feeds still follow the sentence when the link is gone.
  EXPECT_NE(OVCommManager::mailAddress(2).find("desktop.%0A%0A"), std::string::npos);

  // tellAFriend gets no edition as an argument; it follows the app type set here.
  setAppType(4);
  OVCommManager::getObject().tellAFriend(nullptr);
  EXPECT_TRUE(launched.empty()) << "edition 4 opens no mail";
  setAppType(3);
  OVCommManager::getObject().tellAFriend(nullptr);
  ASSERT_EQ(launched.size(), 1u);
  // The second item of a launched entry is the address. The single entry also shows that the call
  // for edition 4 added nothing.
  EXPECT_EQ(launched[0][1], OVCommManager::mailAddress(3));
}

// The screen is checked in three states: a chosen date without city or source, the running clock
// with a city, and the device position. Settings are changed first and viewWillAppear is called
// after them, before the values are read again.
TEST_F(HelpTest, AboutShowsTheSkyAndThePlace) {
  OVPrefs& prefs = OVPrefs::getObject();
  // With both flags off and no city stored, nothing is left to put in brackets after the
  // coordinates.
  prefs.turnOff(OVPrefFlag::UseDevicePosition);
  prefs.turnOff(OVPrefFlag::FixedLocation);
  defaults().remove("city");
  defaults().set("homeLat", 48.85);
  defaults().set("homeLong", 2.35);
  prefs.setAltitude(12.7f);
  // A date the user set: 2025 June 21, 22:00 UT.
  const double chosen = 1750543200;
  // The 3 passed here and the time state 3 below go together as a date set by the user; state 0
  // further down is the running clock.
  setSkyDate(ov::Date{chosen}, 3);
  prefs.setTimeState(3);
  // Without a stored time of the last update the cloud row shows its failure text.
  defaults().remove("last_cloud_update");
  defaults().set("last_soho_update", ov::Date{chosen - 3600});

  const auto& about = OVInfoViewController::getObject();
  about->viewWillAppear(false);
  const std::string location = about->value("Location");
  EXPECT_EQ(location.find('('), std::string::npos) << "no city, no source: the coordinates alone: " << location;
  EXPECT_FALSE(location.empty());
  EXPECT_EQ(about->value("Altitude"), "41.7 ft (12.7 m)");
  // The wanted text goes through the same formatter because 22:00 UT is already June 22 in zones
  // two hours or more east.
  EXPECT_EQ(about->value("Date"), ov::DateTime::format(chosen, "%b %d, %Y"));
  EXPECT_EQ(about->value("Cloud map"), "Unable to update clouds");
  EXPECT_FALSE(about->value("Solar image").empty());
  EXPECT_NE(OVInfoViewController::versionText().find("Lyra"), std::string::npos);
  EXPECT_EQ(OVInfoViewController::versionText().rfind("5.", 0), 0u);
  EXPECT_NE(OVInfoViewController::buildDateText(), "unknown build date");

  // The running clock shows today; a stored city names the place; GPS the source.
  prefs.setTimeState(0);
  defaults().set("city", "Paris");
  about->viewWillAppear(false);
  EXPECT_EQ(about->value("Date"), ov::DateTime::format(m_Clock->wallTime(), "%b %d, %Y"));
  EXPECT_NE(about->value("Location").find("(Paris)"), std::string::npos);
  // The city is removed first so that the brackets can show the source.
  defaults().remove("city");
  prefs.turnOn(OVPrefFlag::UseDevicePosition);
  about->viewWillAppear(false);
  EXPECT_NE(about->value("Location").find("(GPS)"), std::string::npos);

  // The button writes the mail.
  EXPECT_EQ(about->emailButton()->currentTitle(), "Tell a friend about Orvane");
  // The action is sent straight to the button, so neither layout nor a finger is needed.
  about->emailButton()->sendActions(ov::kit::ControlEvent::TouchUpInside);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0][1].rfind("mailto:", 0), 0u);
}

// A date the user set before the calendar reform reads in the sky's
// calendar, the oracle's date of that day (Julian before 1582 October 15).
TEST_F(HelpTest, AboutShowsAHistoricalDateInTheCalendarOfTheSky) {
  const auto& about = OVInfoViewController::getObject();
  // The first two dates are neighbouring days: October 4, 1582 was followed by October 15. The
  // other two lie far back in the Julian calendar, one of them before year 1.
  for (const ovtest::OracleDate& date : {ovtest::OracleDate{1582, 10, 4}, ovtest::OracleDate{1582, 10, 15},
                                         ovtest::OracleDate{1000, 6, 1}, ovtest::OracleDate{-1, 12, 31}}) {
    const auto day = ovtest::oracleDay(date.year, date.month, date.day);
    ASSERT_TRUE(day) << date.year;
    // Noon of that day in the zone of the run.
    const double noonUT = static_cast<double>(*day) * 86400 + 43200;
    // Local noon becomes UT by taking off the zone's offset: two hours east, noon is 10:00 UT.
    // Noon also leaves twelve hours on either side before the date would change.
    setSkyDate(ov::Date{noonUT - static_cast<double>(ov::DateTime::localOffsetSeconds(noonUT))}, 3);
    OVPrefs::getObject().setTimeState(3);
    about->viewWillAppear(false);
    EXPECT_EQ(about->value("Date"), ovtest::oracleText(date, "%b %d, %Y"));
  }
}

TEST_F(HelpTest, AboutRowOfTheTopicListPushesTheAboutScreen) {
  // The list on a navigation on the screen; a tap on its About row.
  auto list = OVHelpTopicViewController::getObject();
  auto nav = ovtest::showInNavigation(list, {0, 0, 320, 480});
  const auto& topics = list->topics();
  // -1 marks "not found", and the assertion below stops the test before it could be used as a row.
  int row = -1;
  for (size_t i = 0; i < topics.size(); ++i)
    if (ov::getString(*topics[i].dict(), "type") == "about") row = static_cast<int>(i);
  ASSERT_GE(row, 0);
  ov::kit::TableView& table = list->tableView();
  // The rows are laid out before one is asked for its rectangle, as the tap depends on that
  // position.
  table.layoutIfNeeded();
  const ov::kit::Rect cell = table.rectForRow({0, row});
  // The rectangle is in the table's coordinates while the finger taps in the window's.
  finger().tapAt(table.convertToWindow({cell.midX(), cell.midY()}));
  // Time has to pass for the tap and the push to take effect.
  advance(0.5);
  EXPECT_EQ(nav->topViewController(), OVInfoViewController::getObject());
  // The test does not call viewWillAppear itself here; showing the screen has to fill the values.
  EXPECT_FALSE(OVInfoViewController::getObject()->value("Julian Date").empty());
}

TEST_F(HelpTest, TextBoxPostsItsMessageWhenTapped) {
  auto box = std::make_shared<OVTextBoxViewController>();
  EXPECT_EQ(box->getBody(), "standby, fetching news...");
  // Recording starts before the first tap, so the empty list below means that nothing was posted.
  record({"tickerTapped"});
  box->tapped();
  EXPECT_TRUE(posts.empty()) << "no name: nothing posted";
  box->selectedMessageID("tickerTapped");
  box->setBody("Headline");
  box->setFrame({10, 10, 200, 50});
  // The text view fills the box in the box's own coordinates, so its origin is 0, 0 and not 10,
  // 10.
  EXPECT_EQ(box->bodyView().frame(), (ov::kit::Rect{0, 0, 200, 50}));
  box->tapped();
  // Exactly one post, from the second tap, under the name given as message ID.
  EXPECT_EQ(postNames(), (std::vector<std::string>{"tickerTapped"}));
  EXPECT_EQ(box->getBody(), "Headline");
}
