/*
 * Drives the city chooser the way a user does: a query narrows the sectioned list of towns, a tap
 * on a row raises a question, and the answer decides whether the place becomes the fixed position.
 * The fixture puts the chooser into the root view and records the two notices it may post. The
 * tests then compare the rows shown, the notices, the stored preferences and the coordinates, once
 * also after a simulated crash.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "core/InterfaceFixture.h"
#include "core/FlatPillButton.h"
#include "core/OVPrefs.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sensors/TownList.h"
#include "settings/OVCityViewController.h"

namespace {

class CityChooserTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // Registered under this as its key, which TearDown uses to remove the observer before the
    // members it writes to are gone.
    ov::NotificationCenter::defaultCenter().addObserver(
        this, {"dismissPopover", "locationChanged"},
        [this](const ov::Notification& n) { posted.emplace_back(n.name); });
    chooser = std::make_shared<OVCityViewController>();
    chooser->view()->setFrame({0, 0, 400, 600});
    root().addSubview(chooser->view());
  }
  void TearDown() override {
    ov::NotificationCenter::defaultCenter().removeObserver(this);
    chooser.reset();
    InterfaceTest::TearDown();
  }
  // The rows that show, as display names, in section order.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    auto& table = chooser->tableView();
    // Walks the table as it would be drawn, section by section. placeAt turns a section and row of
    // the filtered list into an entry of the full town list, so the names follow the current
    // filter.
    for (int s = 0; s < OVCityViewController::kSections; ++s)
      for (int r = 0; r < chooser->numberOfRows(table, s); ++r)
        out.emplace_back(ov::TownList::builtIn().displayName(chooser->placeAt({s, r})));
    return out;
  }
  // Chooses the first row the query leaves and answers the question.
  void choose(const std::string& query, const char* answer) {
    chooser->searchField().setText(query);
    chooser->setFilterText(query);
    ASSERT_FALSE(shown().empty()) << query;
    auto& table = chooser->tableView();
    for (int s = 0; s < OVCityViewController::kSections; ++s) {
      // The filter leaves its sections in place when they are empty, so the first match can lie in
      // a later one.
      if (chooser->numberOfRows(table, s) == 0) continue;
      ASSERT_TRUE(finger().tapRow(table, {s, 0})) << query;
      break;
    }
    advance(0.5);
    // The question is the view added to the root last. Its first button is Yes and its second No.
    auto* alert = dynamic_cast<RNBlurModalView*>(root().subviews().back().get());
    ASSERT_NE(alert, nullptr);
    tap(std::string(answer) == "Yes" ? *alert->button1() : *alert->button2());
    advance(0.5);
  }
  std::vector<std::string> posted;
  std::shared_ptr<OVCityViewController> chooser;
};

}  // namespace

TEST_F(CityChooserTest, TheFilterKeepsPlacesWhoseWordsStartWithTheTypedOnes) {
  auto& table = chooser->tableView();
  const size_t all = ov::TownList::builtIn().size();
  EXPECT_EQ(shown().size(), all);
  EXPECT_EQ(chooser->titleForHeader(table, 4), "Pacific");
  EXPECT_EQ(chooser->titleForHeader(table, 6), "Major Observatories");
  // Typed into the field, key by key, as the user does.
  ASSERT_TRUE(chooser->searchField().becomeFirstResponder());
  // Typed one character at a time, so the field has to pass each change on to the filter. The ã is
  // one key but two bytes in UTF-8.
  for (const char* key : {"s", "ã", "o", " ", "p", "a"}) chooser->searchField().insertText(key);
  EXPECT_EQ(chooser->filterText(), "são pa");
  const auto found = shown();
  EXPECT_NE(std::find(found.begin(), found.end(), "São Paulo, BR"), found.end());
  // Compares the first byte, which works for "São" because the accent is on its second letter.
  for (const auto& name : found) EXPECT_EQ(name.rfind("S", 0), 0u) << name;
  EXPECT_EQ(chooser->numberOfRows(table, 2), 0) << "no European place";
  EXPECT_EQ(chooser->titleForHeader(table, 2), "") << "an empty section shows no header";
  // Observatories in their own section.
  chooser->setFilterText("KITT");
  ASSERT_EQ(chooser->numberOfRows(table, 6), 1);
  EXPECT_EQ(shown(), std::vector<std::string>{"Kitt Peak National Observatory"});
  // Shorter again: everything back.
  chooser->setFilterText("");
  EXPECT_EQ(shown().size(), all);
  // Within a section, by name.
  const auto first = ov::TownList::builtIn().searchKey(chooser->placeAt({2, 0}));
  // The order is checked on the search keys, not on the display names, and only for the first two
  // rows.
  const auto second = ov::TownList::builtIn().searchKey(chooser->placeAt({2, 1}));
  EXPECT_LE(first, second);
}

TEST_F(CityChooserTest, ChoosingAPlaceAsksThenStoresItAsTheFixedPositionAndSaves) {
  // Starts with the device's position in use, so that "No" leaving it on and "Yes" turning it off
  // can be told apart.
  prefs().turnOn(OVPrefFlag::UseDevicePosition);
  // The country code counts as a word of its own in the query and picks out the city in the United
  // States.
  choose("san francisco us", "No");
  EXPECT_EQ(posted, std::vector<std::string>{"dismissPopover"}) << "No stores nothing";
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));

  posted.clear();
  choose("san francisco us", "Yes");
  EXPECT_EQ(posted, (std::vector<std::string>{"dismissPopover", "locationChanged"}));
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::FixedLocation));
  float lat = 0, lon = 0;
  std::string city;
  prefs().getLatLong(OVLocationAway, lat, lon, &city);
  // Positions are stored in radians, so they are converted before the comparison. The tolerance of
  // 0.005 is half of the last decimal given.
  EXPECT_NEAR(lat * kDegreesPerRadian, 37.77, 0.005);
  EXPECT_NEAR(lon * kDegreesPerRadian, -122.42, 0.005) << "east positive: west is negative";
  EXPECT_EQ(city, "San Francisco, US");
  EXPECT_EQ(chooser->title(), "San Francisco, US");

  // Saved at once: a crash right after keeps it.
  crashAndRelaunch();
  prefs().getLatLong(OVLocationAway, lat, lon, &city);
  EXPECT_NEAR(lon * kDegreesPerRadian, -122.42, 0.005);
  EXPECT_EQ(city, "San Francisco, US");
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::UseDevicePosition));
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::FixedLocation));
}

// The signs are the reverse of San Francisco's: south is negative and east positive. Together the
// two places cover both signs of latitude and longitude. The city name is optional, and null
// leaves it out.
TEST_F(CityChooserTest, ASouthernAndEasternPlaceKeepsItsSigns) {
  choose("sydney au", "Yes");
  float lat = 0, lon = 0;
  prefs().getLatLong(OVLocationAway, lat, lon, nullptr);
  EXPECT_NEAR(lat * kDegreesPerRadian, -33.87, 0.005);
  EXPECT_NEAR(lon * kDegreesPerRadian, 151.21, 0.005);
}
