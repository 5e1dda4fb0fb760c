// Command URLs: the query parser, making a class of objects visible, and the
// command manager, which checks every value before it applies any.

#include <gtest/gtest.h>

#include "core/OVCommandManager.h"
#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "core/SupervisorFixture.h"
#include "platform/foundation/DateTime.h"
#include "support/LogCapture.h"

namespace {

// Drives command URLs from their text to their effect and checks what each one leaves behind. A
// test passes a URL to send, which parses it into a dictionary and posts that as a notification;
// the command manager acts before the post returns, so the expectations follow directly. Effects
// are read from the preferences, the sky date, the count of timeChanged posts and the fixture's
// log of aims, and refusals from the captured error log. The parser, the class switch and
// parseCommand are also called directly, without a notification.
class CommandURLLocal : public SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    // Captures from here on, after the base set-up, so the lines the tests count are those of the
    // test itself.
    m_Errors = std::make_unique<ovtest::LogCapture>(ov::LogLevel::Error);
    // Called for its effect, not its result: send merely posts, so the manager has to exist by
    // then to hear it.
    OVCommandManager::getObject();
    // Clear mode changes what showing a class does: class 6 is then refused and class 1 switches
    // the mode off. Tests that need it turn it on themselves.
    prefs().turnOff(OVPrefFlag::Clear);
  }
  void TearDown() override {
    // Ends the capture before the base fixture is taken down, the reverse of the order in SetUp.
    m_Errors.reset();
    SupervisorTest::TearDown();
  }

  // Returns the capture's own list, not a copy, so a test can empty it between cases with
  // errors().clear().
  std::vector<std::string>& errors() { return m_Errors->lines(); }

  // Sends the URL the inbox's way.
  void send(const std::string& url) {
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  }

 private:
  std::unique_ptr<ovtest::LogCapture> m_Errors;
};

using CommandURL = CommandURLLocal;

// 2024-04-08 18:20:00 UTC
constexpr double kEclipse = 1712600400.0;

}  // namespace

TEST(URLArgs, SplitsDecodesAndKeepsTheLastOfAKey) {
  struct Case {
    const char* url;
    ov::Dict args;
  };
  // A value ends at the next '=', '&' or '#', so "a=1=2" gives "1"; a piece with no '=' is
  // dropped, while "c=" keeps an empty value. A plain '+' becomes a space but %2b stays a plus, so
  // decoding must not run twice. Broken escapes such as %zz and a cut-off %4 pass through as
  // written. The %00 case needs an explicit length, since a C string would end at the zero byte.
  const std::vector<Case> cases = {
      {"orvane://commandURL?a=b+c&d=e", {{"a", "b c"}, {"d", "e"}}},
      {"x?a=1&a=2", {{"a", "2"}}},
      {"x?a=1=2&b==&c=", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"x?lonely", {}},
      {"x?&&a=%41%2b%2B+%20%zz%4&", {{"a", "A++  %zz%4"}}},
      {"x?ra=5%2E5&dec=%2D5.4#frag=1", {{"ra", "5.5"}, {"dec", "-5.4"}}},
      {"x?k=%00z", {{"k", std::string("\0z", 2)}}},
      {"no query=here", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OVUtilsMisc::URLArgsToDictionary(c.url), c.args) << c.url;
}

TEST_F(CommandURL, ObjectClassesTurnOnTheirFlags) {
  struct Case {
    int dataType;
    std::vector<OVPrefFlag> on;
  };
  using enum OVPrefFlag;
  // Classes 3 and 13 share one flag, class 6 turns on three, and classes 5 and 0 turn on none.
  const std::vector<Case> cases = {{3, {StarNames}},
                                   {13, {StarNames}},
                                   {4, {PlanetNames}},
                                   {6, {ConstellationNames, ConstellationOutlines, ConstellationFigures}},
                                   {7, {Asterisms}},
                                   {8, {MeteorShowers}},
                                   {19, {OtherObjects}},
                                   {5, {}},
                                   {0, {}}};
  const std::vector<OVPrefFlag> watched = {
      PlanetNames,           MeteorShowers, StarNames,    ConstellationNames,      Asterisms,   ConstellationFigures,
      ConstellationOutlines, DeepSky,       DeepSkyNames, DeepSkyCatalogueNumbers, OtherObjects};
  // Every watched flag is cleared before each class and read after it, so a flag that should have
  // stayed off fails the case just as a missing one does.
  for (const Case& c : cases) {
    for (OVPrefFlag f : watched) prefs().turnOff(f);
    OVUtilsMisc::turnOnObjectsByClass(c.dataType);
    for (OVPrefFlag f : watched) {
      const bool expected = std::find(c.on.begin(), c.on.end(), f) != c.on.end();
      EXPECT_EQ(prefs().userSettings().isOn(f), expected)
          << "class " << c.dataType << " flag " << OVPrefFlags::number(f);
    }
  }

  // Deep-sky objects leave Clear mode first and say so.
  prefs().turnOn(OVPrefFlag::Clear);
  // Keeps each posted state, so the comparison below checks both the value and that there was a
  // single post. A post without flagState is recorded as -1 and can't pass for the expected 0.
  std::vector<double> states;
  ov::ObserverToken token;
  token.observe({OVNotificationName::clearskies}, [&](const ov::Notification& n) {
    states.push_back(ov::getDouble(n.info(), "flagState").value_or(-1));
  });
  OVUtilsMisc::turnOnObjectsByClass(1);
  EXPECT_EQ(states, std::vector<double>{0});
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::Clear));
  for (OVPrefFlag f : {DeepSky, DeepSkyNames, DeepSkyCatalogueNumbers})
    EXPECT_TRUE(prefs().userSettings().isOn(f)) << OVPrefFlags::number(f);

  // Constellations in Clear mode: the alert, and no flag changes.
  prefs().turnOn(OVPrefFlag::Clear);
  // Cleared first so that a flag found on afterwards could only have come from the call.
  for (OVPrefFlag f : {ConstellationNames, ConstellationFigures, ConstellationOutlines}) prefs().turnOff(f);
  OVUtilsMisc::turnOnObjectsByClass(6);
  for (OVPrefFlag f : {ConstellationNames, ConstellationFigures, ConstellationOutlines})
    EXPECT_FALSE(prefs().userSettings().isOn(f)) << OVPrefFlags::number(f);
  // Unlike class 1, class 6 doesn't leave Clear mode by itself.
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::Clear));
}

// A GMT command is the same instant in every zone and season; a local one is
// the wall-clock time of the current zone.
TEST_F(CommandURLLocal, DatesAreSetInTheirZoneAndTheClockTicksOnce) {
  struct Case {
    const char* url;
    double expected;
  };
  // The expected instant comes from the platform's own local conversion, so the case holds in
  // whatever zone the tests run.
  ov::CalendarFields summer;
  summer.year = 2024, summer.month = 7, summer.day = 15, summer.hour = 21, summer.minute = 5, summer.second = 7;
  // Argument order and unknown keys don't matter, and missing time fields count as zero. In the
  // fourth case '+' and %20 both decode to a leading space, which is accepted, and "08" is read as
  // decimal 8.
  const std::vector<Case> cases = {
      {"orvane://commandURL?year=2024&month=4&day=8&hour=18&min=20&sec=0&GMT=1", kEclipse},
      {"orvane://commandURL?GMT=1&sec=0&min=20&hour=18&day=8&month=4&year=2024&fov=20&foo=bar", kEclipse},
      {"orvane://commandURL?year=2024&month=7&day=15&hour=21&min=5&sec=7", ov::DateTime::fromLocalFields(summer)},
      {"orvane://commandURL?year=+2024&month=%204&day=08&hour=18&min=20&GMT=1", kEclipse},
      // Before the reform the calendar is Julian: 1500 has a 29 February.
      {"orvane://commandURL?year=1500&month=2&day=29&GMT=1", -14825894400.0},
  };
  for (const Case& c : cases) {
    // Puts the date and state back before each case, so a command that did nothing can't pass on
    // the previous case's result.
    setSkyDate(ov::Date{kStart}, OVTimeStateRealTime);
    prefs().setTimeState(OVTimeStateRealTime);
    Counter ticks(OVNotificationName::timeChanged);
    send(c.url);
    EXPECT_EQ(getSkyDate().seconds, c.expected) << c.url;
    EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime) << c.url;
    EXPECT_EQ(ticks.count, 1) << c.url;
    // For the eclipse case this is 19821.76389 days plus 2440587.5, about 2460409.26389. It shows
    // that the tick used the new date, not just that the date was stored.
    EXPECT_EQ(supervisor().julianDate(), c.expected / 86400.0 + 2440587.5) << c.url;
  }
  // Reads back the last case. In the Gregorian calendar the same instant would be 10 March 1500,
  // so the record has to use the Julian calendar too.
  Date_str r{};
  getSkyDateStr(r);
  EXPECT_EQ(r.year, 1500);
  EXPECT_EQ(r.month, 2);
  EXPECT_EQ(r.day, 29);
  // front() is evaluated only if the expectation fails, when the list has at least one line.
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(CommandURL, APositionMakesItsClassVisibleAndAimsThere) {
  prefs().turnOn(OVPrefFlag::Clear);
  for (OVPrefFlag f : {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers})
    prefs().turnOff(f);
  Counter clear(OVNotificationName::clearskies);
  send("orvane://commandURL?ra=5.5&dec=-5.4&class=1");
  // The whole log is compared, so a second aim would fail here as well.
  EXPECT_EQ(log, std::vector<std::string>{"aimRADec 1 5.500000 -5.400000 20 0 1"});
  EXPECT_EQ(clear.count, 1);
  for (OVPrefFlag f : {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers})
    EXPECT_TRUE(prefs().userSettings().isOn(f)) << OVPrefFlags::number(f);

  // Without a class it only aims; without a position the class stays as it is.
  log.clear();
  prefs().turnOff(OVPrefFlag::PlanetNames);
  // The plus sign is sent as %2B because a bare '+' would decode to a space. A zero right
  // ascension is a valid position as long as the declination isn't zero too.
  send("orvane://commandURL?ra=0&dec=%2B89.5");
  send("orvane://commandURL?class=4");
  // Zero for both coordinates counts as no position: there is no aim, and class 4 leaves
  // PlanetNames off.
  send("orvane://commandURL?ra=0&dec=0&class=4");
  EXPECT_EQ(log, std::vector<std::string>{"aimRADec 1 0.000000 89.500000 20 0 1"});
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::PlanetNames));
  EXPECT_EQ(clear.count, 1);
  EXPECT_TRUE(errors().empty());
}

// The first argument comes before the clock's first tick: the aim must not
// read a stale sidereal time.
TEST_F(CommandURL, AnAimWithoutADateTicksTheClockFirst) {
  setSkyDate(ov::Date{kStart}, OVTimeStateRealTime);
  prefs().setTimeState(OVTimeStateRealTime);
  // Moves time on without a tick, leaving the sky date three hours behind when the command
  // arrives.
  clock->advance(3 * 3600);
  ov::ObserverToken ticks;
  // Ticks go into the same log as the aims, so one comparison proves their order.
  ticks.observe({OVNotificationName::timeChanged}, [&](const ov::Notification&) { log.push_back("tick"); });
  send("orvane://commandURL?ra=5.5&dec=-5.4");
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "aimRADec 1 5.500000 -5.400000 20 0 1"}));
  // The tick before the aim took the current time, 10800 s after kStart, and the clock stays in
  // real time.
  EXPECT_EQ(getSkyDate().seconds, kStart + 3 * 3600);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime);
}

// One bad value: one error naming it, and nothing at all changes.
TEST_F(CommandURL, ABadValueChangesNothing) {
  struct Case {
    const char* query;
    const char* named;  // what the error must mention
  };
  // The limits show at the edges: right ascension runs from 0 up to but not including 24, and
  // declination stops at 90. 1900 has no 29 February, being after the reform. The year -4712 case
  // passes each field's check but falls six hours before Julian date 0, which begins at noon. The
  // last case has a good date and a bad declination, so setting the date before checking the rest
  // would show. Unprintable bytes are quoted in hex.
  const std::vector<Case> cases = {
      {"year=abc&month=1&day=1", "\"year\" is \"abc\""},
      {"year=40000&month=1&day=1", "\"year\" is \"40000\""},
      {"year=2024&month=13&day=1", "\"month\" is \"13\""},
      {"year=2024&month=0&day=1", "\"month\" is \"0\""},
      {"year=2024&month=4&day=31", "\"day\" is \"31\""},
      {"year=2023&month=2&day=29", "\"day\" is \"29\""},
      {"year=1900&month=2&day=29", "\"day\" is \"29\""},
      {"year=2024&month=4&day=8&hour=24", "\"hour\" is \"24\""},
      {"year=2024&month=4&day=8&min=60", "\"min\" is \"60\""},
      {"year=2024&month=4&day=8&sec=-1", "\"sec\" is \"-1\""},
      {"year=2024&month=4&day=8&sec=1.5", "\"sec\" is \"1.5\""},
      {"year=2024&month=4&day=8&GMT=2", "\"GMT\" is \"2\""},
      {"year=2024&month=4&day=8&GMT=true", "\"GMT\" is \"true\""},
      {"year=2024", "month and a day"},
      {"year=2024&month=4", "month and a day"},
      {"year=-4712&month=1&day=1&hour=6&GMT=1", "outside the years"},
      {"year=99999999999999999999&month=1&day=1", "\"year\" is \"99999999999999999999\""},
      {"ra=nan&dec=1", "\"ra\" is \"nan\""},
      {"ra=inf&dec=1", "\"ra\" is \"inf\""},
      {"ra=24&dec=1", "\"ra\" is \"24\""},
      {"ra=-0.5&dec=1", "\"ra\" is \"-0.5\""},
      {"ra=1&dec=90.01", "\"dec\" is \"90.01\""},
      {"ra=1&dec=1e999", "\"dec\" is \"1e999\""},
      {"ra=1&dec=0x10", "\"dec\" is \"0x10\""},
      {"ra=1&dec=1&fov=nan", "\"fov\" is \"nan\""},
      {"ra=1&dec=1&class=1.5", "\"class\" is \"1.5\""},
      {"ra=1&dec=1&class=%01%FF", "\"class\" is \"\\x01\\xff\""},
      {"year=2024&month=4&day=8&GMT=1&ra=1&dec=-91", "\"dec\" is \"-91\""},
  };
  for (const Case& c : cases) {
    setSkyDate(ov::Date{kStart}, OVTimeStateRealTime);
    prefs().setTimeState(OVTimeStateRealTime);
    for (OVPrefFlag f : {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers})
      prefs().turnOff(f);
    log.clear();
    errors().clear();
    Counter ticks(OVNotificationName::timeChanged);
    // Each query also carries class 1, so a position case that applied its class before finding
    // the bad value would turn DeepSky on.
    send(std::string("orvane://commandURL?class=1&") + c.query);
    EXPECT_EQ(getSkyDate().seconds, kStart) << c.query;
    EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << c.query;
    EXPECT_EQ(ticks.count, 0) << c.query;
    EXPECT_TRUE(log.empty()) << c.query;
    EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::DeepSky)) << c.query;
    // Asserted because the next line reads the first error, which must exist.
    ASSERT_EQ(errors().size(), 1u) << c.query;
    EXPECT_NE(errors()[0].find(c.named), std::string::npos) << errors()[0];
  }
}

TEST_F(CommandURL, ValuesThatAreNumbersAlreadyAreCheckedTheSameWay) {
  // A double is accepted where a whole number is needed if it has no fraction, as 4.0 here, and
  // GMT may be a real boolean although the text "true" is refused.
  EXPECT_TRUE(OVCommandManager::getObject().processCommand(
      ov::Dict{{"year", 2024}, {"month", 4.0}, {"day", 8}, {"hour", 18}, {"min", 20}, {"GMT", true}}));
  EXPECT_EQ(getSkyDate().seconds, kEclipse);
  std::string error;
  EXPECT_FALSE(OVCommandManager::parseCommand(ov::Dict{{"year", 2024.5}, {"month", 4}, {"day", 8}}, error));
  EXPECT_NE(error.find("year"), std::string::npos);
  // A value that is neither text nor a number is refused as well.
  EXPECT_FALSE(OVCommandManager::parseCommand(ov::Dict{{"ra", ov::Array{}}}, error));
  // Every whole number is a class (an unknown one shows nothing more); the
  // least was once refused with no reason given.
  for (const char* least : {"-9223372036854775808", "9223372036854775807"}) {
    std::string why;
    const auto command = OVCommandManager::parseCommand(ov::Dict{{"class", least}}, why);
    ASSERT_TRUE(command) << least << ": " << why;
    // The exact digits must survive. Passing through a double would round 9223372036854775807 up
    // by one and out of the 64-bit range.
    EXPECT_EQ(std::to_string(command->dataClass), least);
  }
  // One below the least 64-bit integer is refused, not clamped to it.
  EXPECT_FALSE(OVCommandManager::parseCommand(ov::Dict{{"class", "-9223372036854775809"}}, error));
  EXPECT_NE(error.find("not a whole number"), std::string::npos) << error;
  EXPECT_FALSE(OVCommandManager::parseCommand(ov::Dict{{"dec", std::nan("")}}, error));
  // Nothing at all is a command that changes nothing.
  auto empty = OVCommandManager::parseCommand({}, error);
  // Success with nothing set differs from a refusal, which returns no command; the assertion also
  // guards the dereferences below.
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->date);
  EXPECT_FALSE(empty->aims());
}
