// The club events in the whole program, with the event calendar on a
// loopback server: "showNSNList" floats the list in a window on a tablet and
// pushes it on a phone; the days stand under their headers; a tap on a row
// opens the event page (in the window, or pushed), whose "Event page" button
// hands the address to the desktop; the hidden map page shows the place the
// geocoder found as a pin on the Earth map. With the service off, News
// says so in its window, once, with no alert, and the menu choice that
// opened it is no line of the info log.

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Units.h"
#include "MenuRows.h"
#include "ShellHarness.h"
#include "TextAudit.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/RNBlurModalView.h"
#include "online/OVNSNMapViewController.h"
#include "online/OVNSNEventListViewController.h"
#include "online/OVNSNEventViewController.h"
#include "online/OVNewsManager.h"
#include "online/OVNightSkyNetwork.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "support/Contrast.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ScriptedGeocoder.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVToolbarManager.h"

namespace {

const char* kClubNight = "orvane://commandURL?year=2026&month=3&day=6&hour=20&min=0&GMT=1";

std::string event(const std::string& id, const std::string& date, const std::string& title, const std::string& club,
                  const std::string& extra = "") {
  return "<event id='" + id + "' startdate='" + date + "' starttime='7:30 PM'><eventclub id='" + club + "'/><title>" +
         title + "</title><clubname>" + club + " Astronomers</clubname>" + extra + "</event>";
}

const std::string kCalendar =
    "<?xml version='1.0'?><calendar>" +
    event("1", "2026-03-07", "Star party at the Observatory", "Griffith",
          "<locationname>Griffith Observatory</locationname><locationaddress>2800 E Observatory Rd</locationaddress>"
          "<locationcity>Los Angeles</locationcity><locationstate>CA</locationstate>"
          "<eventurl>https://example.org/events/1</eventurl>"
          "<description>&lt;p&gt;Telescopes on the lawn from dusk. &lt;b&gt;Free&lt;/b&gt;.&lt;/p&gt;</description>") +
    event("2", "2026-03-07", "Moon walk", "Pasadena") + event("3", "2026-03-08", "Members only", "21") +
    event("4", "2026-03-08", "Messier marathon talk", "Santa Monica") +
    event("5", "2026-03-14", "Pi day under the stars", "Valley") + "</calendar>";
class ClubEventsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    web.get("/nsn/event-calendar-xml.cfm", [this](const ovtest::WebRequest& req) {
      asked = req.param("EventAfterDate");
      return ovtest::WebAnswer::content(kCalendar, "text/xml");
    });
  }
  void TearDown() override { ov::UrlOpener::setLauncherForTesting(nullptr); }
  // The program in Los Angeles with the calendar's address set; the list asked for.
  std::shared_ptr<OVNSNEventListViewController> showList(ShellHarness& shell) {
    if (!shell.start()) return nullptr;
    ov::UserDefaults::standard().set(OVNightSkyNetwork::kServerKey, web.url("/nsn"));
    // At home, no device fix.
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::UseDevicePosition);
    prefs.turnOff(OVPrefFlag::FixedLocation);
    prefs.setLatLong(OVLocationHome, static_cast<float>(34.05 * kRadiansPerDegree),
                     static_cast<float>(-118.25 * kRadiansPerDegree), std::nullopt);
    shell.frames(2);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showNSNList);
    auto list = OVNewsManager::getObject().list();
    if (!list || !framesUntil(shell, [&] { return list->sectionCount() > 0; })) return nullptr;
    shell.frames(30);
    return list;
  }
  // Taps the row and lets the page slide in.
  void tapRow(ShellHarness& shell, OVNSNEventListViewController& list, int section, int row) {
    ASSERT_TRUE(shell.tapRow(list.tableView(), {section, row}, 30));
  }

  ovtest::LoopbackServer web;
  std::string asked;
};

}  // namespace

TEST_F(ClubEventsEndToEnd, OnATabletTheListFloatsAndARowOpensTheEventPageInItsWindow) {
  ShellHarness shell(1024, 768, kClubNight);
  auto list = showList(shell);
  ASSERT_TRUE(list);
  EXPECT_EQ(asked, "2026-3-6");
  OVDraggable* window = OVNewsManager::getObject().draggable();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->getDraggableView()->superview(), nullptr);
  EXPECT_FLOAT_EQ(window->getDraggableView()->alpha(), 1);
  EXPECT_FALSE(list->isSpinning());
  ASSERT_EQ(list->sectionCount(), 3);
  EXPECT_EQ(list->days()[0].size(), 2u);
  EXPECT_EQ(list->days()[1].size(), 1u) << "club 21 is left out";
  EXPECT_EQ(list->header(0)->leftText(), "Saturday");
  EXPECT_EQ(list->header(0)->rightText(), "03/07/2026");
  EXPECT_EQ(list->header(2)->leftText(), "Saturday");
  EXPECT_EQ(list->header(2)->rightText(), "03/14/2026");
  EXPECT_EQ(list->title(), "March 2026");
  shell.picture().savePNG(::testing::TempDir() + "orvane-club-events-tablet.png");

  tapRow(shell, *list, 0, 0);
  ASSERT_EQ(window->navigationController()->topViewController(), list->eventPage());
  OVNSNEventViewController& page = *list->eventPage();
  EXPECT_EQ(page.titleText(), "Star party at the Observatory");
  EXPECT_EQ(page.cityStateText(), "Los Angeles, CA");
  EXPECT_EQ(page.descriptionText(), "Telescopes on the lawn from dusk. Free.");
  shell.picture().savePNG(::testing::TempDir() + "orvane-club-event-page.png");
}

TEST_F(ClubEventsEndToEnd, OnAPhoneTheListIsPushedAndTheEventPageAfterIt) {
  ShellHarness shell(375, 667, kClubNight, /*phone=*/true);
  auto list = showList(shell);
  ASSERT_TRUE(list);
  ov::kit::NavigationController* nav = OVDisplayManager::getObject().navController();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->topViewController(), list);
  EXPECT_EQ(OVNewsManager::getObject().draggable(), nullptr) << "no floating window on a phone";
  ASSERT_EQ(list->sectionCount(), 3);
  shell.picture().savePNG(::testing::TempDir() + "orvane-club-events-phone.png");

  tapRow(shell, *list, 1, 0);
  ASSERT_EQ(nav->topViewController(), list->eventPage());
  OVNSNEventViewController& page = *list->eventPage();
  EXPECT_EQ(page.titleText(), "Messier marathon talk");
  EXPECT_EQ(page.cityStateText(), "") << "no state";

  // The first event's web page goes to the desktop.
  nav->popViewController(false);
  shell.frames(2);
  tapRow(shell, *list, 0, 0);
  std::vector<std::string> launched;
  ov::UrlOpener::setLauncherForTesting([&](const std::vector<std::string>& argv) {
    launched = argv;
    return true;
  });
  const ov::kit::View* button = nullptr;
  for (const auto& v : page.view()->subviews())
    if (auto* b = dynamic_cast<ov::kit::Button*>(v.get()); b && !b->isHidden()) button = b;
  ASSERT_NE(button, nullptr);
  shell.click(centreInWindow(*button, button->bounds()));
  shell.frames(2);
  EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", "https://example.org/events/1"}));

  // The hidden map page: the place found stands as a pin in the middle of the Earth map.
  ovtest::ScriptedGeocoding geocoding;
  geocoding.places["2800 E Observatory Rd, Los Angeles, CA"] = {
      {34.1184, -118.3004, 0.01, 0.01, "United States", {{"country", "United States"}}}};
  page.gotoMapPage();
  auto map = OVNSNMapViewController::getObject();
  ASSERT_TRUE(framesUntil(shell, [&] { return map->mapView().annotations().size() == 1; }));
  shell.frames(30);
  EXPECT_EQ(nav->topViewController(), map);
  const ov::Image picture = shell.picture();
  picture.savePNG(::testing::TempDir() + "orvane-club-event-map.png");
  // The pin's red head just above the middle of the map.
  const ov::kit::Point tip = map->mapView().convertToWindow(map->mapView().pointForCoordinate({34.1184, -118.3004}));
  int red = 0;
  for (int y = static_cast<int>(tip.y) - 26; y < static_cast<int>(tip.y) - 12; ++y)
    for (int x = static_cast<int>(tip.x) - 6; x <= static_cast<int>(tip.x) + 6; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      if (p[0] > 180 && p[1] < 60 && p[2] < 60) ++red;
    }
  EXPECT_GT(red, 20);
}

namespace {

int alertsOnScreen() {
  int n = 0;
  for (const auto& v : ov::kit::Screen::main().rootView()->subviews())
    n += dynamic_cast<RNBlurModalView*>(v.get()) != nullptr && !v->isHidden();
  return n;
}

// Labels under `v` that show the text (visible ones).
int labelsSaying(const ov::kit::View& v, const std::string& text) {
  int n = 0;
  if (auto* l = dynamic_cast<const ov::kit::Label*>(&v); l && !l->isHidden() && l->text() == text) ++n;
  for (const auto& s : v.subviews())
    if (!s->isHidden()) n += labelsSaying(*s, text);
  return n;
}

}  // namespace

// News from the main menu with no event service set, in both idioms: the
// window (or the pushed page) says the service is off, names the key and
// the settings file, and no alert comes; opened again it still says it
// once. The menu choice is logged at debug level only, without addresses.
TEST(ClubEventsServiceOff, NewsSaysOnceInItsWindowHowToTurnTheServiceOn) {
  for (const WindowKind& c : kWideAndPhone) {
    SCOPED_TRACE(c.phone ? "phone" : "tablet");
    ShellHarness shell(c.width, c.height, kClubNight, c.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    auto main = menurows::openMainMenu(shell);
    ASSERT_TRUE(main);
    {
      ovtest::LogCapture info(ov::LogLevel::Info);
      ASSERT_TRUE(menurows::tapMenuPath(shell, {"News"}));
      for (const std::string& line : info.lines()) {
        EXPECT_EQ(line.find("menu"), std::string::npos) << line;
        EXPECT_EQ(line.find("0x"), std::string::npos) << line;
      }
    }
    auto list = OVNewsManager::getObject().list();
    ASSERT_TRUE(list);
    EXPECT_EQ(alertsOnScreen(), 0);
    EXPECT_FALSE(list->isSpinning());
    EXPECT_EQ(list->sectionCount(), 0);
    ASSERT_TRUE(list->serviceOffLabel());
    const ov::kit::Label& says = *list->serviceOffLabel();
    EXPECT_NE(says.text().find("off"), std::string::npos) << says.text();
    EXPECT_NE(says.text().find(OVNightSkyNetwork::kServerKey), std::string::npos) << says.text();
    EXPECT_NE(says.text().find(ov::UserDefaults::standard().path()), std::string::npos) << says.text();
    // On the screen, whole, readable and reachable.
    const ov::kit::Rect r = texttest::windowRect(says, says.bounds());
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.maxX(), c.width);
    EXPECT_LE(r.maxY(), c.height);
    EXPECT_LE(says.textSize().height, says.bounds().height + 0.5f);
    // No control over it: a touch there reaches the label's window.
    EXPECT_TRUE(texttest::isInside(&says, ovtest::ScreenFinger::viewAt({r.midX(), r.midY()})));
    const ov::kit::Color back = list->tableView().backgroundColor();
    EXPECT_GE(ovtest::contrastRatio(says.textColor(), ovtest::over(back, ov::kit::Color::black())), 4.5);
    shell.picture().savePNG(::testing::TempDir() +
                            (c.phone ? "orvane-news-off-phone.png" : "orvane-news-off-tablet.png"));

    // Again: still the one text, no alert. The menu row is logged at debug
    // level, by its title and name.
    if (c.phone) {
      OVDisplayManager::getObject().navController()->popViewController(false);
      shell.frames(30);
    }
    ASSERT_EQ(menurows::openMainMenu(shell), main);
    ovtest::LogCapture debug(ov::LogLevel::Debug);
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"News"}));
    bool logged = false;
    for (const std::string& line : debug.lines()) {
      EXPECT_EQ(line.find("0x"), std::string::npos) << line;
      logged |= line == "main menu: \"News\" (news)";
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(alertsOnScreen(), 0);
    EXPECT_EQ(labelsSaying(*list->view(), says.text()), 1);
  }
}
