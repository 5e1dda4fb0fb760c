// The club-event feed and its screens: the query, the events of an answer
// (repeats, the text that belongs to no event), the failures (each one alert
// and "NSNerror"), the grouping by day with its headers, and the event page.

#include "astro/Units.h"
#include "online/OVNightSkyNetwork.h"

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVHtmlText.h"
#include "online/OVNSNEventListViewController.h"
#include "online/OVNSNEventViewController.h"
#include "online/OVNewsManager.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sensors/SensorProvider.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "support/ScreenFinger.h"
#include "support/ShownScreens.h"

namespace {

// The title is wrapped in line breaks and blanks on purpose, as the tests expect it trimmed. The
// club number is an attribute, while extra is pasted in as ready markup.
std::string event(const std::string& id, const std::string& date, const std::string& title,
                  const std::string& club = "7", const std::string& extra = "") {
  return "<event id='" + id + "' startdate='" + date + "' starttime='7:30 PM'><eventclub id='" + club +
         "'/><title>\n  " + title + "  \n</title><clubname>Club " + club + "</clubname>" + extra + "</event>";
}

std::string calendar(const std::string& body) { return "<?xml version='1.0'?><calendar>" + body + "</calendar>"; }

class ClubEventTest : public onlinetest::OnlineTest {
 protected:
  // The base class sets up first. After it come a place inside the United States, in radians as
  // the preferences want it, and a fixed sky date; the expected query contains both.
  void SetUp() override {
    OnlineTest::SetUp();
    OVPrefs::getObject().setLatLong(3, static_cast<float>(34.05 * kRadiansPerDegree),
                                    static_cast<float>(-118.25 * kRadiansPerDegree), std::nullopt);
    Date_str date{};
    date.year = 2026, date.month = 3, date.day = 7;
    setSkyDateStr(date);
    // The animator and the screen are shared objects that outlive a test, so they are reset before
    // and after each one.
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    ov::kit::Screen::main().setSize({375, 667});  // a phone
  }
  // The news manager and the network client are shared too. They are dropped while the fixture is
  // still whole, and the base class cleans up last.
  void TearDown() override {
    OVNewsManager::resetForTesting();
    OVNightSkyNetwork::resetForTesting();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    OnlineTest::TearDown();
  }
  // Taps at the places views show, in virtual time.
  ovtest::ScreenFinger finger() { return ovtest::virtualTimeFinger(m_Clock); }
  // Storing the address is what turns the service on, so a test that wants it off must not call
  // this.
  void serveEvents(const std::string& doc) {
    web.serve("/nsn/event-calendar-xml.cfm", doc);
    ov::UserDefaults::standard().set(OVNightSkyNetwork::kServerKey, web.url("/nsn"));
  }
};

}  // namespace

TEST(ClubEventFeed, EventsOfAnAnswer) {
  const std::string doc = calendar(
      "<moonphase>Full moon</moonphase><title>stray</title>" + event("1", "2026-3-7", "Star party") +
      "<holiday>Day</holiday><title>after holiday</title>" + event("1", "2026-3-7", "Repeat") +
      event("2", "2026-3-8", "Talk", "21", "<description><![CDATA[<p>Bring <b>a chair</b></p>]]></description>") +
      "<event startdate='2026-3-9'><title>No id</title></event><event startdate='2026-3-9'><title>No id "
      "2</title></event>");
  auto events = OVNightSkyNetwork::parseEvents(doc.data(), doc.size());
  ASSERT_TRUE(events);
  // Five events go in and the second one with id 1 is dropped, which leaves four. The two without
  // an id both stay.
  ASSERT_EQ(events->size(), 4u) << "the repeated id is skipped; events without an id never repeat";
  // The first event with an id wins over its repeat. The title after the holiday, which stands
  // outside any event, must not overwrite this one either.
  EXPECT_EQ(onlinetest::textOf((*events)[0], "title"), "Star party");
  EXPECT_EQ(onlinetest::textOf((*events)[0], "eventClub"), "7");
  // The attributes of the event element sit in a dictionary of their own, apart from the texts of
  // its child elements, and the date keeps its unpadded form.
  const ov::Value* attrs = ov::find((*events)[0], "nsnEventDictKey");
  ASSERT_TRUE(attrs && attrs->dict());
  EXPECT_EQ(onlinetest::textOf(*attrs->dict(), "startdate"), "2026-3-7");
  // The CDATA text comes through with its tags; turning it into plain text is left to the event
  // page.
  EXPECT_EQ(onlinetest::textOf((*events)[1], "description"), "<p>Bring <b>a chair</b></p>");
  EXPECT_EQ(onlinetest::textOf((*events)[2], "title"), "No id");
  for (const auto& e : *events) EXPECT_NE(onlinetest::textOf(e, "title"), "stray");

  // Only a root element: no events, and that is an answer.
  auto empty = OVNightSkyNetwork::parseEvents("<calendar/>", 11);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(ClubEventFeed, TheQueryNamesThePlaceAndTheDate) {
  // The arguments start with the latitude but the query starts with the longitude, so a swap is
  // easy to miss. Month and day go out unpadded.
  EXPECT_EQ(OVNightSkyNetwork::queryPath(34.05, -118.25, 200, 2026, 3, 7),
            "event-calendar-xml.cfm?Longitude=-118.250000&Latitude=34.050000&DistRange=200&EventAfterDate=2026-3-7");
}

TEST(ClubEventScreens, GroupingAndHeaders) {
  // Makes a record with just the start date and the club, the two things that decide the grouping
  // here.
  auto rec = [](const std::string& date, const std::string& club) {
    return OVNSNEventRecord{{"nsnEventDictKey", ov::Dict{{"startdate", date}}}, {"eventClub", club}};
  };
  // Only neighbours with the same date share a group, and nothing is sorted. Club 21 is left out,
  // clubs 1 and 2 form the first day, club 3 the second, and club 4 opens a third although its
  // date equals the first. The feed's order therefore decides the sections.
  const auto days =
      OVNSNEventListViewController::groupByDay({rec("2026-03-07", "21"), rec("2026-03-07", "1"), rec("2026-03-07", "2"),
                                                rec("2026-03-08", "3"), rec("2026-03-07", "4")});
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].size(), 2u);
  EXPECT_EQ(days[1].size(), 1u);
  EXPECT_EQ(days[2].size(), 1u);
  EXPECT_TRUE(OVNSNEventListViewController::groupByDay({}).empty());
  struct Case {
    std::string date, weekday, shown;
  };
  // Covers an unpadded date, a leap day, a day before 1970 and a text that is no date. The last
  // has no weekday and is shown unchanged.
  for (const Case& c : std::vector<Case>{{"2026-03-07", "Saturday", "03/07/2026"},
                                         {"2026-3-8", "Sunday", "03/08/2026"},
                                         {"2000-02-29", "Tuesday", "02/29/2000"},
                                         {"1969-12-31", "Wednesday", "12/31/1969"},
                                         {"soon", "", "soon"}}) {
    EXPECT_EQ(OVNSNEventListViewController::getDayOfWeek(c.date), c.weekday) << c.date;
    EXPECT_EQ(OVNSNEventListViewController::formatDate(c.date), c.shown) << c.date;
  }
}

TEST(ClubEventScreens, TheMonthTitleTakesTheCalendarYear) {
  Date_str date{};
  date.year = 2026, date.month = 12, date.day = 30;  // its week belongs to 2027
  setSkyDateStr(date);
  // A year counted by weeks would give "December 2027" for this day.
  EXPECT_EQ(OVNSNEventListViewController::getCurrentMonth(), "December 2026");
}

TEST(ClubEventScreens, HtmlBecomesText) {
  struct Case {
    std::string html, text;
  };
  // A br gives one line break and a new paragraph a blank line. Script and style go together with
  // their contents. An unknown entity stays as written, while D800, half of a surrogate pair and
  // no character, becomes the replacement character U+FFFD. A tag cut off at the end is dropped.
  for (const Case& c : std::vector<Case>{
           {"<p>Bring <b>a chair</b> &amp; water.</p><p>Free!</p>",
            "Bring a chair & water.\n\nFree!"},  // paragraphs apart
           {"Line<br>next<br/>  last", "Line\nnext\nlast"},
           {"<ul><li>one</li><li>two</li></ul>", "\xE2\x80\xA2 one\n\xE2\x80\xA2 two"},
           {"<script>fetch('x')</script>Kept<style>p{}</style>", "Kept"},
           {"&#65;&#x42;&lt;&bogus;&#xD800;", "AB<&bogus;\xEF\xBF\xBD"},
           {"<img src='http://x/y.png' onerror='alert(1)'>text", "text"},
           {"cut <a href='x", "cut"},
       }) {
    EXPECT_EQ(htmlToText(c.html), c.text) << c.html;
  }
}

TEST_F(ClubEventTest, WithoutAnAddressTheListSaysTheServiceIsOff) {
  OVNSNEventListViewController list;
  list.loadNSNinfo();
  settle();
  EXPECT_TRUE(web.requests().empty());
  // No request is made, yet the error is still posted, and the spinner has stopped.
  EXPECT_TRUE(posted("NSNerror"));
  EXPECT_FALSE(list.isSpinning());
  ASSERT_TRUE(list.serviceOffLabel());
  EXPECT_FALSE(list.serviceOffLabel()->isHidden());
  EXPECT_EQ(list.serviceOffLabel()->text(), OVNightSkyNetwork::serviceOffText());
  // Set later: the text goes and the events are asked.
  serveEvents(calendar(""));
  // The same list object is asked again, so the address has to be read at each load and not once
  // at the start.
  list.loadNSNinfo();
  ASSERT_TRUE(waitFor([this] { return !web.requests().empty(); }));
  EXPECT_TRUE(list.serviceOffLabel()->isHidden());
}

TEST_F(ClubEventTest, APlaceOutsideTheUSAsksNothing) {
  serveEvents(calendar(""));
  // This place is in France. The address is configured, so the refusal can come only from the
  // position.
  OVPrefs::getObject().setLatLong(3, static_cast<float>(48.85 * kRadiansPerDegree),
                                  static_cast<float>(2.35 * kRadiansPerDegree), std::nullopt);
  OVNightSkyNetwork::getObject().loadNSN();
  ASSERT_TRUE(waitFor([this] { return posted("NSNerror"); }));
  EXPECT_TRUE(posted("notInUS"));
  EXPECT_TRUE(web.requests().empty());
}

// The list on the phone: the feed's events arrive, the spinner stops, the
// days show under their headers, and a row pushes the event page.
TEST_F(ClubEventTest, FromTheFeedToTheEventPage) {
  serveEvents(calendar(
      event("1", "2026-03-07", "Star party", "7",
            "<locationcity>Pasadena</locationcity><eventurl>https://example.org/e/1</eventurl>"
            "<description>&lt;p&gt;Bring a chair&lt;/p&gt;</description>") +
      event("2", "2026-03-07", "Moon walk") + event("3", "2026-03-08", "Talk", "21") +
      event("4", "2026-03-08", "Lecture", "9", "<locationcity>LA</locationcity><locationstate>CA</locationstate>")));
  auto list = std::make_shared<OVNSNEventListViewController>();
  // The returned object is kept for the whole test, because nav is only a reference into it.
  const auto shown = ovtest::showInNavigation(list, {0, 0, 375, 667});
  ov::kit::NavigationController& nav = *shown;
  list->loadNSNinfo();
  // The spinner starts inside the load call, before any answer can have been handled.
  EXPECT_TRUE(list->isSpinning());
  ASSERT_TRUE(waitFor([this] { return posted("NSNDataReady"); }));
  EXPECT_FALSE(list->isSpinning());
  ASSERT_EQ(web.requests().size(), 1u);
  const onlinetest::Request r = web.requests()[0];
  EXPECT_EQ(r.query, "Longitude=-118.250000&Latitude=34.049999&DistRange=200&EventAfterDate=2026-3-7")
      << "the place as the preferences keep it (single precision)";
  EXPECT_EQ(r.userAgent, "OV_USERAGENT");
  // The four events fall on two dates. The second date loses its club 21 event and keeps the one
  // from club 9.
  ASSERT_EQ(list->sectionCount(), 2);
  EXPECT_EQ(list->days()[0].size(), 2u);
  EXPECT_EQ(list->days()[1].size(), 1u) << "club 21 is left out";
  EXPECT_EQ(list->header(0)->leftText(), "Saturday");
  EXPECT_EQ(list->header(0)->rightText(), "03/07/2026");

  std::vector<std::string> launched;
  ov::UrlOpener::setLauncherForTesting([&](const std::vector<std::string>& argv) {
    launched = argv;
    return true;
  });
  ASSERT_TRUE(finger().tapRow(list->tableView(), {0, 0}));
  ASSERT_EQ(nav.topViewController(), list->eventPage());
  OVNSNEventViewController& page = *list->eventPage();
  page.view();
  EXPECT_EQ(page.titleText(), "Star party");
  EXPECT_EQ(page.cityStateText(), "") << "a city without a state";
  // The feed escapes the tags as entities: parsing the XML gives a p element as text, and the page
  // then turns that into plain words.
  EXPECT_EQ(page.descriptionText(), "Bring a chair");
  EXPECT_TRUE(page.gotoEventWebPage());
  // The address is passed as one argument of its own, next to the program name.
  EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", "https://example.org/e/1"}));
  // Back to the list for the next day's event.
  nav.popViewController(false);
  ASSERT_TRUE(finger().tapRow(list->tableView(), {1, 0}));
  // The reference taken for the first event is still valid, because the list uses one page for
  // every row. Each field must therefore be replaced, even where the new event has no value.
  EXPECT_EQ(page.cityStateText(), "LA, CA");
  // This event has no eventurl, so the address of the event shown before must not be left behind.
  EXPECT_FALSE(page.gotoEventWebPage()) << "no address";
  // Web pages only, one argument: no other scheme, no blanks.
  launched.clear();
  for (const char* url : {"file:///etc/passwd", "mailto:club@example.org", "https://x.org/a b"}) {
    // Hands the record straight to the page, with no tap or feed in between.
    page.registerEvent(OVNSNEventRecord{{"eventurl", url}});
    EXPECT_FALSE(page.gotoEventWebPage()) << url;
  }
  // The false results alone would not show that the launcher was left uncalled.
  EXPECT_TRUE(launched.empty());
  ov::UrlOpener::setLauncherForTesting(nullptr);
}

// Every failure shows the one alert and posts "NSNerror", no body included.
TEST_F(ClubEventTest, FailuresStopTheSpinner) {
  // Three kinds of failure: an error status with a body, a good status whose body is JSON instead
  // of XML, and a path for which nothing is served.
  for (const std::string path : {"/500", "/broken", "/missing"}) {
    web.serve("/500/event-calendar-xml.cfm", "<html><body>Internal error</body></html>", 500, "text/html");
    web.serve("/broken/event-calendar-xml.cfm", "{\"events\": []}", 200, "application/json");
    ov::UserDefaults::standard().set(OVNightSkyNetwork::kServerKey, web.url(path));
    {
      // The record is emptied in each round, or the "NSNerror" of the round before would end the
      // wait at once. The inner block releases the lock before the load starts.
      std::lock_guard<std::mutex> lock(m_PostedLock);
      m_Posted.clear();
    }
    // A non-empty address means that the request did go out, so the error comes from the answer
    // and not from a refusal to ask.
    ASSERT_FALSE(OVNightSkyNetwork::getObject().loadNSNForReal().empty()) << path;
    ASSERT_TRUE(waitFor([this] { return posted("NSNerror"); })) << path;
    EXPECT_FALSE(posted("NSNDataReady")) << path;
  }
}
