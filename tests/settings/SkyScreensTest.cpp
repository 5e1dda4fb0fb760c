// The constellation, solar-system, deep-sky and markers screens: their rows,
// the comet and lens-flare rows, the horizon guard and the consent asked
// before the location is shared.

#include "SettingsFixture.h"
#include "settings/OVConstPrefsViewController.h"
#include "settings/OVDSOPrefsViewController.h"
#include "settings/OVMarkerPrefsViewController.h"
#include "settings/OVSolSysPrefsViewController.h"

namespace {
std::vector<std::string> titles(const OVPrefsViewController& screen) {
  std::vector<std::string> out;
  for (const auto& r : screen.menuList()) out.push_back(r.title);
  return out;
}
}  // namespace

TEST_F(SettingsTest, TheConstellationRowsFollowTheEdition) {
  struct Case {
    int edition;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {3, {"Borders", "Names", "Outlines", "Asterisms", "Figures"}},
      {5, {"Borders", "Names", "Outlines", "Asterisms", "Zodiacal Figures", "Star Names"}},
      {1, {"Borders", "Names", "Outlines", "Asterisms", "Zodiacal Figures", "Star Names"}},
  };
  for (const Case& c : cases) {
    setAppType(c.edition);
    auto screen = std::make_shared<OVConstPrefsViewController>();
    screen->view();
    EXPECT_EQ(titles(*screen), c.titles) << "edition " << c.edition;
  }
  auto dso = std::make_shared<OVDSOPrefsViewController>();
  show(dso);
  tapRow(*dso, "NGCCatalog");
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 56, 1}}));
}

TEST_F(SettingsTest, TheCometRowAnnouncesTheCometFirstAndTheLensFlareStyleRowOpensItsChooser) {
  auto solar = show(std::make_shared<OVSolSysPrefsViewController>());
  const auto& comet = solar->menuList()[static_cast<size_t>(rowOf(*solar, "comets"))];
  EXPECT_FALSE(comet.title.empty()) << "the row is named after the comet the sky shows";
  EXPECT_EQ(comet.description, "•Shows " + comet.title + " and its trail");

  prefs().turnOff(OVPrefFlag::Comets);
  tapRow(*solar, "comets");
  EXPECT_EQ(changes, (std::vector<Change>{{"showComets"}, {"prefsChanged", 22, 1}}));

  changes.clear();
  tapRow(*solar, "nekkidplanets");
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 15, 1}, {"showNekkidPlanets"}}));

  // The chooser row: a chevron, the chooser pushed, flag 87 left alone and
  // announced with state 0; the same chooser on the next visit.
  auto chooser = fillChooser(OVSettingsChoosers::Chooser::LensFlare);
  EXPECT_EQ(cellOf(*solar, "lensflare_selector").accessory(), OVPrefsCell2::kChevron);
  const bool before = stored(OVPrefFlag::LensFlareStyleChooser);
  changes.clear();
  tapRow(*solar, "lensflare_selector");
  EXPECT_EQ(stored(OVPrefFlag::LensFlareStyleChooser), before);
  EXPECT_EQ(nav().topViewController(), chooser);
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 87, 0}}));
  nav().popViewController(false);
  tapRow(*solar, "lensflare_selector");
  EXPECT_EQ(nav().topViewController(), chooser);

  // A change made elsewhere shows in the checks.
  prefs().turnOn(OVPrefFlag::SkyLight);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsChanged,
                                               OVFlagChangeInfo(OVPrefFlag::SkyLight, 1));
  EXPECT_EQ(cellOf(*solar, "skylight").accessory(), OVPrefsCell2::kCheck);
}

TEST_F(SettingsTest, TheHorizonCanOnlyBeTurnedOnInTheLocalHorizonFrame) {
  OVViewpointManager::getObject();
  auto markers = show(std::make_shared<OVMarkerPrefsViewController>());
  struct Case {
    const char* what;
    bool chartMode;  // chart mode draws in the equatorial frame
    bool horizonBefore, horizonAfter;
    bool announced, alert;
  };
  const Case cases[] = {
      {"local frame: on", false, false, true, true, false},
      {"local frame: off", false, true, false, true, false},
      {"equatorial frame: off stays off", true, false, false, false, true},
      {"equatorial frame: on can go off", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    c.chartMode ? prefs().turnOn(OVPrefFlag::ChartMode) : prefs().turnOff(OVPrefFlag::ChartMode);
    c.horizonBefore ? prefs().turnOn(OVPrefFlag::Horizon) : prefs().turnOff(OVPrefFlag::Horizon);
    changes.clear();
    OVError::resetForTesting();
    tapRow(*markers, "horizon");
    EXPECT_EQ(stored(OVPrefFlag::Horizon), c.horizonAfter) << c.what;
    EXPECT_EQ(!changes.empty(), c.announced) << c.what;
    RNBlurModalView* box = question();
    EXPECT_EQ(box != nullptr, c.alert) << c.what;
    if (box) box->removeFromSuperview();
  }
}

TEST_F(SettingsTest, SharingTheLocationIsAskedBeforeAnythingChanges) {
  auto solar = show(std::make_shared<OVSolSysPrefsViewController>());
  struct Case {
    const char* answer;
    bool on;
    std::vector<Change> after;
  };
  const Case cases[] = {
      {"No", false, {{"dismissPopover"}}},
      {"Yes", true, {{"dismissPopover"}, {"beaconStateChanged"}, {"prefsChanged", 10, 1}}},
  };
  for (const Case& c : cases) {
    prefs().turnOff(OVPrefFlag::ShareLocationAsBeacon);
    changes.clear();
    solar->selectRow(OVPrefsViewController::entry("Share", "beacon", OVPrefFlag::ShareLocationAsBeacon, ""));
    EXPECT_FALSE(stored(OVPrefFlag::ShareLocationAsBeacon)) << "nothing before the answer";
    EXPECT_EQ(changes, (std::vector<Change>{{"dismissPopover"}}));
    RNBlurModalView* box = question();
    ASSERT_NE(box, nullptr);
    std::string(c.answer) == "Yes" ? box->button1Clicked() : box->button2Clicked();
    advance(0.5);
    EXPECT_EQ(stored(OVPrefFlag::ShareLocationAsBeacon), c.on) << c.answer;
    EXPECT_EQ(changes, c.after) << c.answer;
  }
  // Turning it off asks nothing.
  changes.clear();
  solar->selectRow(OVPrefsViewController::entry("Share", "beacon", OVPrefFlag::ShareLocationAsBeacon, ""));
  EXPECT_FALSE(stored(OVPrefFlag::ShareLocationAsBeacon));
  EXPECT_EQ(changes, (std::vector<Change>{{"prefsChanged", 10, 0}}));
}
