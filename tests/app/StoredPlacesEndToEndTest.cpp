// Stored places are outside input: a home, away or last device place in the
// settings that is no place on the Earth (not a number, infinite, beyond the
// float range, beyond a pole) once stopped every start or put every label of
// the What's Up chart in one corner, and was written back. The real program,
// started on such settings, uses the default place instead, says so once,
// and leaves settings with places that are places.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "support/StartedBefore.h"

namespace {

constexpr double kPlaceDegreesPerRadian = 57.29577951308232;
constexpr double kGreenwichLat = 51.4778, kGreenwichLong = -0.0014;  // TZ=UTC: the default place

void collectPlaceAlertTexts(const ov::kit::View& view, std::string& out) {
  if (auto* label = dynamic_cast<const ov::kit::Label*>(&view)) out += label->text() + "\n";
  for (const auto& sub : view.subviews()) collectPlaceAlertTexts(*sub, out);
}

// The texts of the alerts on the screen, and how many there are.
std::pair<std::string, int> placeAlertsShown() {
  std::pair<std::string, int> out;
  for (const auto& view : ov::kit::Screen::main().rootView()->subviews())
    if (auto* alert = dynamic_cast<RNBlurModalView*>(view.get())) {
      collectPlaceAlertTexts(*alert, out.first);
      ++out.second;
    }
  return out;
}

}  // namespace

TEST(StoredPlacesEndToEnd, APlaceThatIsNoneGivesWayToTheDefaultPlaceOnce) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double paris[2] = {48.8566 / kPlaceDegreesPerRadian, 2.3522 / kPlaceDegreesPerRadian};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, ov::Value>> stored;
    bool fixed;            // the away place is in use
    const char* replaced;  // what the notice names; nullptr: the stored place stands, no notice
    double lat, longt;     // the place in use, degrees
  };
  const Case cases[] = {
      {"home longitude beyond the float range",
       {{"homeLat", 0.5}, {"homeLong", 1e39}},
       false,
       "home place",
       kGreenwichLat,
       kGreenwichLong},
      {"home longitude infinite",
       {{"homeLat", 0.5}, {"homeLong", inf}},
       false,
       "home place",
       kGreenwichLat,
       kGreenwichLong},
      {"home latitude not a number",
       {{"homeLat", nan}, {"homeLong", 0.1}},
       false,
       "home place",
       kGreenwichLat,
       kGreenwichLong},
      {"home latitude beyond the pole",
       {{"homeLat", 2.0}, {"homeLong", 0.1}},
       false,
       "home place",
       kGreenwichLat,
       kGreenwichLong},
      {"home latitude a text",
       {{"homeLat", "north"}, {"homeLong", 0.1}},
       false,
       "home place",
       kGreenwichLat,
       kGreenwichLong},
      {"away place infinite, in use",
       {{"homeLat", paris[0]}, {"homeLong", paris[1]}, {"awayLat", -inf}, {"awayLong", 0.2}},
       true,
       "away place",
       kGreenwichLat,
       kGreenwichLong},
      {"last device place not a number",
       {{"homeLat", paris[0]}, {"homeLong", paris[1]}, {"lastGPSLat", nan}, {"lastGPSLong", nan}},
       false,
       "last device position",
       48.8566,
       2.3522},
      {"a place at the edges stands",
       {{"homeLat", static_cast<double>(static_cast<float>(-std::numbers::pi / 2))},
        {"homeLong", static_cast<double>(static_cast<float>(std::numbers::pi))}},
       false,
       nullptr,
       -90,
       180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string home;
    {
      ShellHarness shell(400, 300);
      home = shell.home();
      if (c.fixed) ovtest::storeFlags({}, {OVPrefFlag::FixedLocation});
      ov::UserDefaults& defaults = ov::UserDefaults::standard();
      for (const auto& [key, value] : c.stored) defaults.set(key, value);
      ASSERT_TRUE(defaults.synchronize());
      ov::UserDefaults::resetStandardForTesting();
      ASSERT_TRUE(shell.start());
      shell.frames(30);
      float lat = 0, longt = 0;
      OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
      EXPECT_NEAR(lat * kPlaceDegreesPerRadian, c.lat, 1e-3);
      EXPECT_NEAR(longt * kPlaceDegreesPerRadian, c.longt, 1e-3);
      const auto [texts, alerts] = placeAlertsShown();
      if (c.replaced) {
        EXPECT_EQ(alerts, 1) << "said once";
        EXPECT_NE(texts.find("no place on the Earth"), std::string::npos) << texts;
        EXPECT_NE(texts.find(c.replaced), std::string::npos) << texts;
      } else {
        EXPECT_EQ(alerts, 0) << texts;
      }
    }  // the quit saves the settings
    const ov::UserDefaults saved(home + "/config/orvane/defaults.plist");
    EXPECT_TRUE(saved.get("azimuth")) << "the quit saved the settings";
    for (const char* key : {"homeLat", "homeLong", "awayLat", "awayLong", "lastGPSLat", "lastGPSLong"}) {
      const std::optional<ov::Value> value = saved.get(key);
      if (!value) continue;
      ASSERT_TRUE(value->isNumber()) << key;
      EXPECT_TRUE(std::isfinite(value->toDouble()) && std::fabs(value->toDouble()) <= std::numbers::pi + 1e-6)
          << key << " " << value->toDouble();
    }
  }
}
