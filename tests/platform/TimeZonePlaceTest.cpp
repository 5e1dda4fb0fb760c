#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sensors/TimeZonePlace.h"

namespace {

struct Expect {
  const char* zone;
  const char* city;
  double lat, lon;
};

constexpr Expect kGreenwich = {"", "Greenwich", 51.4778, -0.0014};

void expectPlace(const ov::TimeZonePlace& p, const Expect& e, const std::string& why) {
  EXPECT_EQ(p.name, e.city) << why;
  EXPECT_NEAR(p.latitude, e.lat, 1e-3) << why;
  EXPECT_NEAR(p.longitude, e.lon, 1e-3) << why;
}

}  // namespace

TEST(TimeZonePlace, EachZoneGivesItsPrincipalCity) {
  const Expect cases[] = {
      {"Europe/Paris", "Paris", 48.8667, 2.3333},
      {"America/New_York", "New York", 40.0 + 42 / 60.0 + 51 / 3600.0, -(74.0 + 0 / 60.0 + 23 / 3600.0)},
      {"America/Argentina/Buenos_Aires", "Buenos Aires", -(34.0 + 36 / 60.0), -(58.0 + 27 / 60.0)},
      {"Asia/Kolkata", "Kolkata", 22.0 + 32 / 60.0, 88.0 + 22 / 60.0},
      {"Australia/Lord_Howe", "Lord Howe", -(31.0 + 33 / 60.0), 159.0 + 5 / 60.0},
      {"Pacific/Auckland", "Auckland", -(36.0 + 52 / 60.0), 174.0 + 46 / 60.0},
      {"US/Eastern", "New York", 40.0 + 42 / 60.0 + 51 / 3600.0, -(74.0 + 0 / 60.0 + 23 / 3600.0)},  // an alias
      {"Europe/Amsterdam", "Amsterdam", 52.0 + 22 / 60.0, 4.0 + 54 / 60.0},  // folded into another in zone1970.tab
      {"UTC", kGreenwich.city, kGreenwich.lat, kGreenwich.lon},
      {"Etc/GMT+5", kGreenwich.city, kGreenwich.lat, kGreenwich.lon},
      {"Nowhere/Land", kGreenwich.city, kGreenwich.lat, kGreenwich.lon},
      {"../../../etc/passwd", kGreenwich.city, kGreenwich.lat, kGreenwich.lon},
      {"", kGreenwich.city, kGreenwich.lat, kGreenwich.lon},
  };
  for (const Expect& c : cases) expectPlace(ov::TimeZonePlace::forZone(c.zone), c, c.zone);
}

TEST(TimeZonePlace, TheZoneComesFromTzInAnyOfItsForms) {
  const char* saved = std::getenv("TZ");
  const std::string keep = saved ? saved : "";
  const Expect kolkata = {"Asia/Kolkata", "Kolkata", 22.0 + 32 / 60.0, 88.0 + 22 / 60.0};
  for (const char* tz : {"Asia/Kolkata", ":Asia/Kolkata", "/usr/share/zoneinfo/Asia/Kolkata",
                         "/usr/share/zoneinfo/posix/Asia/Kolkata"}) {
    setenv("TZ", tz, 1);
    expectPlace(ov::TimeZonePlace::current(), kolkata, tz);
  }
  for (const char* tz : {"UTC", "EST5EDT,M3.2.0,M11.1.0", "/etc/passwd"}) {
    setenv("TZ", tz, 1);
    expectPlace(ov::TimeZonePlace::current(), kGreenwich, tz);
  }
  if (saved)
    setenv("TZ", keep.c_str(), 1);
  else
    unsetenv("TZ");
}

TEST(TimeZonePlace, TableLinesThatAreNotWholeAreSkipped) {
  const std::string table =
      "# comment\n"
      "XX\t+4851+00220\n"                   // no zone
      "XX\t+48x1+00220\tA/Broken\n"         // not a number
      "XX\t+4891+00220\tA/BadMinutes\n"     // 91 minutes
      "XX\t+9951+00220\tA/BeyondThePole\n"  // 99 degrees
      "XX\t+4851\tA/NoLongitude\n"
      "FR\t+4852+00220\tEurope/Paris\n";
  for (const char* zone : {"A/Broken", "A/BadMinutes", "A/BeyondThePole", "A/NoLongitude", ""})
    EXPECT_FALSE(ov::TimeZonePlace::inTable(table, zone)) << zone;
  auto paris = ov::TimeZonePlace::inTable(table, "Europe/Paris");
  ASSERT_TRUE(paris);
  EXPECT_NEAR(paris->latitude, 48.8667, 1e-3);
}
