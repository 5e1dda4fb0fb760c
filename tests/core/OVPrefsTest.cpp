/*
 * Tests the preferences as the program sees them: stored flags against the effective reads that
 * Clear, spaceflight, the slew lock and AR with VR change, the contents of a first start in each
 * edition, and what survives a restart. freshStart begins from first-start defaults, relaunch
 * quits and starts again with what was saved, and crashAndRelaunch starts without the saving quit,
 * for tests that plant a file on disk. Tests call prefs() again after a restart instead of keeping
 * the earlier reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "CoreFixture.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/SettingsConditions.h"

using PrefsTest = CoreTest;

namespace {

// The caller shares the registered object, so changing majorMode, locked or exists later changes
// what the preferences are told, with no new registration.
std::shared_ptr<ScriptedViewpoint> installViewpoint() {
  auto vp = std::make_shared<ScriptedViewpoint>();
  OVViewpointQueries::registerProvider(vp);
  return vp;
}

}  // namespace

// The effective flag rule: lock, spaceflight, Clear, and the AR + VR pair.
TEST_F(PrefsTest, FlagRuleTable) {
  // stored is the bit written to the flag store and expected is what a read returns. ignoreClear
  // is no stored state: it picks which of the two read functions is asked.
  struct Row {
    const char* what;
    OVPrefFlag flag;
    bool stored, clear, ignoreClear, spaceflight, locked, arvr;
    bool expected;
  };
  using enum OVPrefFlag;
  // For example, SkyGrid in the row with spaceflight and Clear is stored on and read with Clear
  // ignored, yet the result is false, because ignoring Clear does not lift the spaceflight bar.
  const Row rows[] = {
      {"plain on", DeepSky, true, false, false, false, false, false, true},
      {"plain off", DeepSky, false, false, false, false, false, false, false},
      {"Clear hides a flag outside the ignore set", DeepSky, true, true, false, false, false, false, false},
      {"ignore-Clear reads the stored bit", DeepSky, true, true, true, false, false, false, true},
      {"flag of the ignore set stays in Clear", ConstellationNames, true, true, false, false, false, false, true},
      {"Clear never turns a stored off on", ConstellationNames, false, true, true, false, false, false, false},
      {"lock bars the slew even with ignore-Clear", Slew, true, false, true, false, true, false, false},
      {"lock leaves other flags alone", AutoZoomDuringSlews, true, false, false, false, true, false, true},
      {"spaceflight bars its set", CompassAiming, true, false, true, true, false, false, false},
      {"spaceflight leaves others", CelestialEquator, true, false, false, true, false, false, true},
      {"spaceflight and Clear together", SkyGrid, true, true, true, true, false, false, false},
      {"AR+VR bars the lens flare", LensFlare, true, false, true, false, false, true, false},
      {"AR+VR bars the enhanced Milky Way", EnhancedMilkyWay, true, false, false, false, false, true, false},
      {"AR+VR leaves the magnifier", Magnifier, true, false, false, false, false, true, true},
  };
  auto vp = installViewpoint();
  for (const Row& r : rows) {
    freshStart(ov::Device::Idiom::Tablet, 2.0f);
    // Registered again after the new start, so that the row's majorMode and locked values reach
    // the preferences.
    OVViewpointQueries::registerProvider(vp);
    OVPrefs& p = prefs();
    r.stored ? p.turnOn(r.flag) : p.turnOff(r.flag);
    r.clear ? p.turnOn(OVPrefFlag::Clear) : p.turnOff(OVPrefFlag::Clear);
    // The pair is turned on here and not off anywhere in the loop: the next row gets it off from
    // its fresh start.
    if (r.arvr) {
      p.turnOn(OVPrefFlag::AugmentedReality);
      p.turnOn(OVPrefFlag::VRSplitView);
    }
    // Major mode 3 is the one the rule treats as spaceflight. Both fields are set in each row
    // because the viewpoint object is shared by all of them.
    vp->majorMode = r.spaceflight ? 3 : 2;
    vp->locked = r.locked;
    EXPECT_EQ(r.ignoreClear ? p.isOnIgnoringClear(r.flag) : p.isOnUnlessCleared(r.flag), r.expected) << r.what;
  }
}

// A plain read takes its Clear rule from the flag's row: with Clear on, a
// flag whose row ignores Clear reads as stored; one that Clear hides reads
// off unless the edition keeps it (edition 4 keeps none, 3 its list).
TEST_F(PrefsTest, APlainReadTakesTheClearRuleOfTheFlagsRow) {
  for (const int edition : {3, 4}) {
    freshStart(ov::Device::Idiom::Tablet, 2.0f, edition);
    OVPrefs& p = prefs();
    p.turnOn(OVPrefFlag::Clear);
    for (const OVPrefFlagRow& row : OVPrefFlags::rows()) {
      // With the stored bit on, an off result below can come only from the reading rule.
      p.turnOn(row.flag);
      // keptInClear is a mask with a bit per edition, so one row can be kept in edition 3 and
      // hidden in edition 4.
      const bool kept = (row.keptInClear & OVEditionBit(edition)) != 0;
      EXPECT_EQ(p.isOn(row.flag), row.read == OVClearRead::ClearIgnored || kept)
          << "edition " << edition << ", flag " << OVPrefFlags::number(row.flag);
      EXPECT_TRUE(p.isOnIgnoringClear(row.flag)) << OVPrefFlags::number(row.flag);
      EXPECT_EQ(p.isOnUnlessCleared(row.flag), kept) << OVPrefFlags::number(row.flag);
    }
  }
}

// Both state() and isOnUnlessCleared() have to follow the viewpoint. Major mode stays 3
// throughout, so the change in the result comes from exists alone.
TEST_F(PrefsTest, SpaceflightBarsSettingsRowsOnlyWithAViewpoint) {
  auto vp = installViewpoint();
  vp->majorMode = 3;
  EXPECT_FALSE(prefs().state(OVPrefFlag::CompassAiming));
  EXPECT_TRUE(prefs().state(OVPrefFlag::CelestialEquator));
  vp->exists = false;  // no current viewpoint: nothing is barred
  prefs().turnOn(OVPrefFlag::CompassAiming);
  EXPECT_TRUE(prefs().state(OVPrefFlag::CompassAiming));
  EXPECT_TRUE(prefs().isOnUnlessCleared(OVPrefFlag::CompassAiming));
}

// State 7 is a request to go back, not a state that is kept: after 1, 3, 7 the state reads 1. In
// the second round 6, 3, 3, 7 must give 6; if the repeated 3 were remembered as the previous
// state, 7 would lead back to 3 itself.
TEST_F(PrefsTest, TimeStateRemembersTheStateBeforeSetTime) {
  OVPrefs& p = prefs();
  EXPECT_EQ(p.getTimeState(), 1);
  p.setTimeState(3);
  p.setTimeState(7);
  EXPECT_EQ(p.getTimeState(), 1);
  p.setTimeState(6);
  p.setTimeState(3);
  p.setTimeState(3);  // a second switch to 3 keeps 6 remembered
  EXPECT_EQ(p.getTimeState(), 3);
  p.setTimeState(7);
  EXPECT_EQ(p.getTimeState(), 6);
}

TEST_F(PrefsTest, FirstStartDefaultsPerEdition) {
  // flag101 is checked on Unread101, ignoreClear40 on ConstellationNames and ignoreClear84 on
  // LensFlare. The last two differ in edition 1 alone, whose Clear list is shorter.
  struct Row {
    int edition;
    bool mainFlagsOn;
    bool flag101;
    bool ignoreClear40;
    bool ignoreClear84;
  } rows[] = {{1, false, false, true, false},  {2, true, false, true, true},   {3, true, true, true, true},
              {4, false, false, false, false}, {5, true, false, false, false}, {6, true, false, true, true}};
  for (const Row& r : rows) {
    freshStart(ov::Device::Idiom::Phone, 2.0f, r.edition);
    OVPrefs& p = prefs();
    for (OVPrefFlag flag : {OVPrefFlag::Unread1, OVPrefFlag::PlanetNames, OVPrefFlag::DeepSky,
                            OVPrefFlag::CelestialEquator, OVPrefFlag::UseDevicePosition, OVPrefFlag::Airglow})
      EXPECT_EQ(p.userSettings().isOn(flag), r.mainFlagsOn) << r.edition;
    EXPECT_EQ(p.userSettings().isOn(OVPrefFlag::Unread101), r.flag101) << r.edition;
    EXPECT_TRUE(p.userSettings().isOn(OVPrefFlag::QuickPickOnTap));         // always on
    EXPECT_FALSE(p.userSettings().isOn(OVPrefFlag::LargeScreenInterface));  // phone below scale 3
    EXPECT_EQ(p.ignoreClearSettings().isOn(OVPrefFlag::ConstellationNames), r.ignoreClear40) << r.edition;
    EXPECT_EQ(p.ignoreClearSettings().isOn(OVPrefFlag::LensFlare), r.ignoreClear84) << r.edition;
    EXPECT_EQ(p.getStarTagFlags(), 4u);
    EXPECT_TRUE(p.notAllowedInSpaceflight().isOn(OVPrefFlag::CompassDial));
    float quick = 0;
    EXPECT_TRUE(p.userSettings().getFloatValue(quick, "quickPickMagLimit"));
    EXPECT_EQ(quick, 5.0f);
  }
  // Edition 1 turns on none of the table's numbered flags except 99.
  freshStart(ov::Device::Idiom::Phone, 2.0f, 1);
  // 99 is QuickPickOnTap, which a start turns on in any edition. The phone at scale 2 matters:
  // 137, the large-screen interface, lies in this range too and would be on for a tablet.
  for (int n = 1; n <= 145; ++n) EXPECT_EQ(prefs().userSettings().isOn(*OVPrefFlags::fromNumber(n)), n == 99) << n;
}

// Every flag bit of the three stores at a first start, per edition and
// device, against the lists the stored files have always been written from:
// what a fresh store turns on, what Clear mode leaves shown, and what
// spaceflight bars.
TEST_F(PrefsTest, FirstStartStoresHoldTheListedBitsInEveryEdition) {
  using enum OVPrefFlag;
  // clang-format off
  const std::set<OVPrefFlag> mainOn = {
      Unread1, PlanetNames, LargeSunAndMoon, WhatsUpPlanetNames, Unread19, Pluto, LunarFeatureLabels, DeepStars,
      ConstellationNames, Asterisms, ConstellationFigures, ConstellationOutlines, DeepSky, DeepSkyNames,
      DeepSkyCatalogueNumbers, EnhancedMilkyWay, EnhancedDeepSkyImages, CelestialEquator, SkyGrid, Horizon, Slew,
      Unread71, RestoreLookAngle, Unread76, HideDeepSkyNamesWhileMoving, SoundEffects, Ground, AutoZoomDuringSlews,
      LensFlare, CompassAiming, UseDevicePosition, TimeStrip, Unread123, CompassDial, Airglow};
  // Written out by hand instead of being taken from OVPrefFlags::rows(), so that a mistaken change
  // to a row shows up as a difference here.
  const std::set<OVPrefFlag> keptInClear = {
      PlanetNames, LargeSunAndMoon, WhatsUpPlanetNames, Unread19, Pluto, DeepStars, ConstellationNames, Asterisms,
      ConstellationFigures, ConstellationOutlines, EnhancedMilkyWay, Slew, Unread71, RestoreLookAngle, Unread76,
      HideDeepSkyNamesWhileMoving, SoundEffects, Ground, AutoZoomDuringSlews, LensFlare, CompassAiming,
      UseDevicePosition, Unread123, Clear, ShyMode, SensitivePick, Airglow};
  // A subset of the list above. It lacks Unread19, DeepStars, LensFlare, CompassAiming, Clear,
  // ShyMode, SensitivePick and Airglow.
  const std::set<OVPrefFlag> keptInClearLite = {
      PlanetNames, LargeSunAndMoon, WhatsUpPlanetNames, Pluto, ConstellationNames, Asterisms, ConstellationFigures,
      ConstellationOutlines, EnhancedMilkyWay, Slew, Unread71, RestoreLookAngle, Unread76,
      HideDeepSkyNamesWhileMoving, SoundEffects, Ground, AutoZoomDuringSlews, UseDevicePosition, Unread123};
  // This set depends on neither edition nor device, so the same list is compared in all 18
  // combinations of the loops below.
  const std::set<OVPrefFlag> barred = {
      Ecliptic, Unread76, LensFlareFollowsSun, Unread71, Meridian, SkyGrid, CompassAiming, Unread121, CompassDial};
  // clang-format on
  struct Device {
    ov::Device::Idiom idiom;
    float scale;
    bool large;  // the large-screen interface (137)
  };
  // The phone at scale 3 starts with large off as well. That scale merely lets a phone keep the
  // flag once the user has turned it on, which LargeScreenFlagOnPhonesDependsOnScale checks.
  const Device devices[] = {{ov::Device::Idiom::Phone, 2.0f, false},
                            {ov::Device::Idiom::Phone, 3.0f, false},
                            {ov::Device::Idiom::Tablet, 2.0f, true}};
  for (int edition = 1; edition <= 6; ++edition) {
    for (const Device& d : devices) {
      freshStart(d.idiom, d.scale, edition);
      const bool main = edition == 2 || edition == 3 || edition == 5 || edition == 6;
      // Null stands for editions 4 and 5, where Clear leaves no flag shown; the comparison below
      // then expects off for each number.
      const std::set<OVPrefFlag>* kept = edition == 1                                     ? &keptInClearLite
                                         : (edition == 2 || edition == 3 || edition == 6) ? &keptInClear
                                                                                          : nullptr;
      // Goes through all the numbers, not just the listed flags, so that a bit turned on by
      // mistake is found too. Number 0 is included.
      for (int n = 0; n <= OVPrefFlags::kMaxNumber; ++n) {
        const OVPrefFlag f = *OVPrefFlags::fromNumber(n);
        // Four sources add up: the main list in its editions, QuickPickOnTap everywhere, Unread101
        // in edition 3, and the large-screen flag by device. Edition 4 on a phone therefore starts
        // with a single bit on.
        const bool on = (main && mainOn.count(f)) || f == QuickPickOnTap || (f == Unread101 && edition == 3) ||
                        (f == LargeScreenInterface && d.large);
        EXPECT_EQ(prefs().userSettings().isOn(f), on) << "edition " << edition << ", scale " << d.scale << ", " << n;
        EXPECT_EQ(prefs().ignoreClearSettings().isOn(f), kept && kept->count(f) > 0) << edition << ", " << n;
        EXPECT_EQ(prefs().notAllowedInSpaceflight().isOn(f), barred.count(f) > 0) << edition << ", " << n;
      }
    }
  }
}

// Each flag is stored opposite to what the start should make of it, so a rule that did not run
// would show. DeepSky is the counterpart: no start rule covers it, so its stored off must come
// through.
TEST_F(PrefsTest, StartRulesApplyOverTheStoredFlags) {
  OVPrefs& p = prefs();
  p.turnOn(OVPrefFlag::VRSplitView);
  p.turnOn(OVPrefFlag::FloatingWindowsCleared);
  p.turnOn(OVPrefFlag::RoadsterMarker);
  p.turnOff(OVPrefFlag::QuickPickOnTap);
  p.turnOff(OVPrefFlag::DeepSky);
  relaunch(ov::Device::Idiom::Tablet, 2.0f);
  OVPrefs& again = prefs();
  EXPECT_FALSE(again.userSettings().isOn(OVPrefFlag::VRSplitView));
  EXPECT_FALSE(again.userSettings().isOn(OVPrefFlag::FloatingWindowsCleared));
  EXPECT_FALSE(again.userSettings().isOn(OVPrefFlag::RoadsterMarker));
  EXPECT_TRUE(again.userSettings().isOn(OVPrefFlag::QuickPickOnTap));
  EXPECT_TRUE(again.userSettings().isOn(OVPrefFlag::LargeScreenInterface));  // tablets
  EXPECT_FALSE(again.userSettings().isOn(OVPrefFlag::DeepSky));              // the user's choice survives
}

TEST_F(PrefsTest, LargeScreenFlagOnPhonesDependsOnScale) {
  freshStart(ov::Device::Idiom::Phone, 3.0f);
  prefs().turnOn(OVPrefFlag::LargeScreenInterface);
  prefs().savePrefs();
  relaunch(ov::Device::Idiom::Phone, 3.0f);
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::LargeScreenInterface));
  // The same stored flag now meets a phone below scale 3, where the start turns it off again.
  relaunch(ov::Device::Idiom::Phone, 2.0f);
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::LargeScreenInterface));
}

// Whatever stands at a settings file's name instead of its list (bytes that
// are no list, a FIFO, a link to /dev/zero, a folder, a loop of links, a file
// of 3 GB, a list nested 100,000 deep), a start takes the defaults at once
// with one warning and keeps the thing aside; the next quit writes a good
// file again, which the launch after reads. For the flag store and the
// user defaults alike.
TEST_F(PrefsTest, WhatIsNotASettingsFileGivesDefaultsAndIsKeptAside) {
  std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> cases = {
      {"bytes that are no list", [](const std::string& path) {
         std::ofstream(path, std::ios::trunc) << "\x00\x01 broken";
         return true;
       }}};
  for (ovtest::NotSettings what : ovtest::kEveryNotSettings)
    cases.emplace_back(ovtest::nameOf(what),
                       [what](const std::string& path) { return ovtest::placeNotSettings(path, what); });
  // Just one of the two files is replaced in each round, so the single warning and the single file
  // set aside belong to that store.
  for (const bool flagStore : {true, false}) {
    for (const auto& [name, place] : cases) {
      SCOPED_TRACE(std::string(flagStore ? "flag store, " : "user defaults, ") + name);
      freshStart(ov::Device::Idiom::Tablet, 2.0f);
      // Both stores get values that differ from their defaults and are saved by the relaunch. Only
      // then does reading a default later prove that the file was not used.
      prefs().turnOff(OVPrefFlag::DeepSky);
      ov::UserDefaults::standard().set("test.kept", 0.5);
      relaunch();
      ASSERT_FALSE(prefs().userSettings().isOn(OVPrefFlag::DeepSky));
      const std::string path = flagStore ? prefs().userSettings().filePath() : ov::UserDefaults::standard().path();
      ASSERT_TRUE(place(path));
      // A lambda without captures can still reach a static variable. It is initialised just once
      // for the whole loop, hence the separate reset to 0 for each case.
      static int warnings = 0;
      warnings = 0;
      ov::setLogSink([](ov::LogLevel level, const std::string&) { warnings += level == ov::LogLevel::Warning; });
      // An ordinary quit would save the store first and so write over the thing just placed at its
      // path.
      crashAndRelaunch();
      ov::setLogSink(nullptr);
      EXPECT_EQ(warnings, 1);
      EXPECT_EQ(ovtest::setAsideCount(path), 1);
      if (flagStore) {
        EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::DeepSky));  // the first start's default
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // name starts with the settings path followed by ".damaged-".
        EXPECT_EQ(prefs().userSettings().setAsidePath().rfind(path + ".damaged-", 0), 0u);
      } else {
        EXPECT_FALSE(ov::UserDefaults::standard().get("test.kept"));
        EXPECT_EQ(ov::UserDefaults::standard().fileRead().outcome, ov::SettingsFile::Outcome::SetAside);
      }
      // Saved anew with 0.25 instead of the earlier 0.5, so the value read after the relaunch
      // cannot come from the old file.
      prefs().turnOff(OVPrefFlag::DeepSky);
      ov::UserDefaults::standard().set("test.kept", 0.25);
      relaunch();
      EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::DeepSky));
      EXPECT_EQ(ov::UserDefaults::standard().getDouble("test.kept"), 0.25);
      // symlink_status does not follow links, so a link left at this name fails even if it leads
      // to a regular file.
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    }
  }
}

TEST_F(PrefsTest, LocationSlotsRoundTripThroughARestart) {
  OVPrefs& p = prefs();
  p.setLatLong(OVLocationHome, 0.6f, -2.1f, std::string("Home Town"));
  p.setLatLong(OVLocationAway, -0.5f, 2.5f, std::string("Faraway"));
  p.setLatLong(OVLocationDevice, 0.7f, 0.2f, std::nullopt);  // a fix
  // This must leave the fix of 0.7 and 0.2 in place; the read of the device position further down
  // depends on it.
  p.setLatLong(OVLocationDevice, 0.0f, 0.0f, std::nullopt);  // 0/0 is no fix
  ov::UserDefaults::standard().set("city", "Faraway");
  relaunch();
  OVPrefs& q = prefs();
  float lat = 0, lon = 0;
  std::string city = "untouched";

  q.getLatLong(OVLocationHome, lat, lon, nullptr);  // the stored home, not the last fix
  EXPECT_FLOAT_EQ(lat, 0.6f);
  EXPECT_FLOAT_EQ(lon, -2.1f);

  q.getLatLong(OVLocationAway, lat, lon, &city);
  EXPECT_FLOAT_EQ(lat, -0.5f);
  EXPECT_FLOAT_EQ(lon, 2.5f);
  EXPECT_EQ(city, "Faraway");

  // Slot 3 follows the flags: fixed place (110) ...
  q.turnOff(OVPrefFlag::UseDevicePosition);
  // Turning the device position off switches the fixed place on by itself, with no call for it in
  // this test.
  EXPECT_TRUE(q.userSettings().isOn(OVPrefFlag::FixedLocation));
  q.getLatLong(OVLocationCurrent, lat, lon, &city);
  EXPECT_FLOAT_EQ(lat, -0.5f);
  // ... the device position (96), reloaded from the last fix; its city is left alone
  q.turnOn(OVPrefFlag::UseDevicePosition);
  // The previous read filled city with the away name, so the marker is set again to show that this
  // one does not write it.
  city = "untouched";
  q.getLatLong(OVLocationCurrent, lat, lon, &city);
  EXPECT_FLOAT_EQ(lat, 0.7f);
  EXPECT_FLOAT_EQ(lon, 0.2f);
  EXPECT_EQ(city, "untouched");
  // ... else home.
  q.turnOff(OVPrefFlag::UseDevicePosition);
  // Has to follow the line above, which turns the fixed place on as a side effect. In the other
  // order slot 3 would still give the away place instead of home.
  q.turnOff(OVPrefFlag::FixedLocation);
  q.getLatLong(OVLocationCurrent, lat, lon, nullptr);
  EXPECT_FLOAT_EQ(lat, 0.6f);
}

TEST_F(PrefsTest, ADeviceFixKeepsTheCityAndBeforeAnyFixTheDeviceIsAtHome) {
  OVPrefs& p = prefs();
  p.turnOn(OVPrefFlag::UseDevicePosition);
  p.setLatLong(OVLocationHome, 0.6f, -2.1f, std::string("Home Town"));
  float lat = 0, lon = 0;
  p.getLatLong(OVLocationCurrent, lat, lon, nullptr);
  EXPECT_FLOAT_EQ(lat, 0.6f) << "no fix yet: home";
  EXPECT_FLOAT_EQ(lon, -2.1f);
  p.setLatLong(OVLocationDevice, 0.7f, 0.2f, std::nullopt);
  // A fix passes no name, so the city stored with the home place stays.
  EXPECT_EQ(ov::UserDefaults::standard().getString("city", ""), "Home Town");
  p.getLatLong(OVLocationCurrent, lat, lon, nullptr);
  EXPECT_FLOAT_EQ(lat, 0.7f);
}

// No home was ever set here, so after the restart the home slot has just the stored fix to go by.
TEST_F(PrefsTest, HomeFallsBackToTheLastFixWhenNoneWasStored) {
  prefs().setLatLong(OVLocationDevice, 0.3f, 0.4f, std::nullopt);
  relaunch();
  float lat = 0, lon = 0;
  prefs().getLatLong(OVLocationHome, lat, lon, nullptr);
  EXPECT_FLOAT_EQ(lat, 0.3f);
  EXPECT_FLOAT_EQ(lon, 0.4f);
}

// A first start has no saved look angle and gives a field of view of 45 degrees. The quit inside
// relaunch stores what the viewpoint reports, and the next start reads it back and no longer
// counts as the first.
TEST_F(PrefsTest, StartLookAngleAndFirstTimeComeFromTheLastExit) {
  double az = 0, el = 0, fov = 0;
  prefs().getInitialLookangle(az, el, fov);
  EXPECT_DOUBLE_EQ(fov, M_PI / 4);
  EXPECT_TRUE(prefs().isFirstTime());
  installViewpoint();  // look angle 1.0, 0.5, fov 0.7
  relaunch();
  prefs().getInitialLookangle(az, el, fov);
  EXPECT_DOUBLE_EQ(az, 1.0);
  EXPECT_DOUBLE_EQ(el, 0.5);
  EXPECT_DOUBLE_EQ(fov, 0.7);
  EXPECT_FALSE(prefs().isFirstTime());
  // A value that is not a number falls back.
  OVViewpointQueries::registerProvider(nullptr);
  // The provider was taken away first, so that the quit has no viewpoint whose field of view of
  // 0.7 would replace this value.
  ov::UserDefaults::standard().set("fov", std::nan(""));
  relaunch();
  prefs().getInitialLookangle(az, el, fov);
  EXPECT_DOUBLE_EQ(fov, M_PI / 4);
}

TEST_F(PrefsTest, SessionBitsClearOnlyWhatIsGiven) {
  OVPrefs& p = prefs();
  p.offSessionFlag(OVSession24HourClock);
  EXPECT_FALSE(p.isSessionOn(OVSession24HourClock));
  p.offSessionFlag(OVSession24HourClock);  // already clear: stays clear
  EXPECT_FALSE(p.isSessionOn(OVSession24HourClock));
  p.orSessionFlag(OVSessionTimeStripSliding | OVSessionTabletPortraitOnly);
  // One of the two bits given is set and the other clear. Clearing by exclusive or would pass for
  // the first and wrongly turn the second on.
  p.offSessionFlag(OVSessionTimeStripSliding |
                   OVSessionKeepMainToolbarHidden);  // 128 was clear and is not set by clearing
  EXPECT_FALSE(p.isSessionOn(OVSessionTimeStripSliding));
  EXPECT_FALSE(p.isSessionOn(OVSessionKeepMainToolbarHidden));
  EXPECT_TRUE(p.isSessionOn(OVSessionTabletPortraitOnly));
  p.toggleSessionFlags(OVSessionTabletPortraitOnly);
  EXPECT_FALSE(p.isSessionOn(OVSessionTabletPortraitOnly));
}

TEST_F(PrefsTest, StarValuesDefaultsAndLandscape) {
  OVPrefs& p = prefs();
  EXPECT_EQ(p.getStarRenderModel(), 1);
  EXPECT_EQ(p.getStarRenderScale(), 2);
  EXPECT_EQ(p.getStarLimitingMagnitude(), 100.0f);
  EXPECT_EQ(p.getStellarLuminosity(), 2.5f);
  // The first-start tag flags are 4. Asking with -1 gives true while some tag is on and false once
  // the flags are 0.
  EXPECT_TRUE(p.isStarTagOn(-1));
  EXPECT_TRUE(p.isStarTagOn(4));
  p.setStarTags(0);
  EXPECT_FALSE(p.isStarTagOn(-1));
  EXPECT_DOUBLE_EQ(p.getFastPickDelay(), 0.35);
  p.turnOn(OVPrefFlag::SensitivePick);
  EXPECT_DOUBLE_EQ(p.getFastPickDelay(), 0.1);
  EXPECT_EQ(p.getLandscapeFile(), "lick_observatory_1024x512.png");
  EXPECT_FALSE(p.newLandscape());
  p.setLandscapeFile("desert.png");
  // The question uses up its answer: it is true once after a new file is set, then false until the
  // next change. isUpgrade below behaves the same way, so a caller has to keep the result if it
  // needs it twice.
  EXPECT_TRUE(p.newLandscape());
  EXPECT_FALSE(p.newLandscape());
  EXPECT_EQ(p.getLandscapeFile(), "desert.png");
  EXPECT_TRUE(p.isUpgrade());
  EXPECT_FALSE(p.isUpgrade());
}

TEST_F(PrefsTest, InterfaceColoursInNormalAndNightVision) {
  struct Row {
    int id;
    OVColor normal, night;
  };
  // Steel is the normal colour of several ids, whose night colours still differ: 1 is nearly
  // black, 7 dark red and 14 full red. Ids 0 and 59 at the ends of the table read like 14, and 46
  // stays amber in both modes.
  const OVColor steel = OVColor::rgba(0.35f, 0.49f, 0.588f, 1), darkRed = OVColor::rgba(0.35f, 0, 0, 1),
                red = OVColor::rgba(1, 0, 0, 1), black = OVColor::rgba(0, 0, 0, 1),
                amber = OVColor::rgba(1, 0.7f, 0, 0.8f), midRed = OVColor::rgba(0.65f, 0, 0, 1);
  const Row rows[] = {{1, steel, OVColor::rgba(0.1f, 0, 0, 1)},  // the panes' bars: a red-black
                      {7, steel, darkRed},
                      {14, steel, red},  // a text: full red at night
                      {5, OVColor::patternOf("blueNoise_1.png"), black},
                      {33, OVColor::patternOf("blueNoiseWithEtchedLine_1.png"), black},
                      {46, amber, amber},
                      {58, OVColor::rgba(0, 0, 1, 1), midRed},
                      {0, steel, red},
                      {59, steel, red}};
  for (bool night : {false, true}) {
    night ? prefs().turnOn(OVPrefFlag::NightVision) : prefs().turnOff(OVPrefFlag::NightVision);
    for (const Row& r : rows) {
      // The result is optional, so it is tested before it is dereferenced; an id may have no
      // colour, as 13 shows below.
      auto c = prefs().getColor(r.id);
      ASSERT_TRUE(c) << r.id;
      EXPECT_EQ(*c, night ? r.night : r.normal) << "id " << r.id << (night ? " night" : "");
    }
  }
  // 13: no colour on a tablet in normal mode; black on phones; the veil with 75.
  prefs().turnOff(OVPrefFlag::NightVision);
  EXPECT_FALSE(prefs().getColor(13));
  prefs().turnOn(OVPrefFlag::TranslucentWindows);
  EXPECT_EQ(prefs().getColor(13), OVColor::rgba(0, 0, 0, 0.4f));
  freshStart(ov::Device::Idiom::Phone, 2.0f);
  EXPECT_EQ(prefs().getColor(15), black);

  // The overload with four components has its own answer for 15: alpha 0.8 on a phone, where the
  // optional one just gave opaque black. The -1 start values make an untouched output visible.
  float r = -1, g = -1, b = -1, a = -1;
  prefs().getColor(15, r, g, b, a);
  EXPECT_EQ(a, 0.8f);
  prefs().turnOn(OVPrefFlag::NightVision);
  prefs().getColor(15, r, g, b, a);
  EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(a, 1.0f);
  r = -1;
  prefs().getColor(19, r, g, b, a);  // out of range: untouched
  EXPECT_EQ(r, -1);
  // Night vision is still on from above, and the image and alpha are read in that state.
  EXPECT_EQ(prefs().getImage(1), "red_flat.png");
  EXPECT_EQ(prefs().getAlpha(3), 0.35f);
}

// Under each LC_TIME the run gives, the hour mode matches the locale's clock.
TEST_F(PrefsTest, HourModeFollowsTheLocale) {
  EXPECT_EQ(prefs().isSessionOn(OVSession24HourClock), ov::DateTime::localeUses24HourClock());
}

// Uses no fixture, since it asks the locale alone. An unset LC_TIME counts as "C", and matching
// the start of the name lets en_US with any encoding suffix through.
TEST(PrefsLocal, TwentyFourHourClockPerLocale) {
  const char* lc = std::getenv("LC_TIME");
  std::string locale = lc ? lc : "C";
  bool uses24 = ov::DateTime::localeUses24HourClock();
  if (locale.rfind("en_US", 0) == 0) {
    // A working en_US locale has an AM/PM text. An empty one means that the clock check would say
    // nothing about en_US, so the test is skipped instead of failing.
    if (ov::DateTime::format(0, "%p").empty()) GTEST_SKIP() << "locale " << locale << " not installed";
    EXPECT_FALSE(uses24);
  } else {
    EXPECT_TRUE(uses24) << locale;  // C and de_DE show 24-hour times
  }
}

// Numbers too large for their setting (starTags 1e300, a limiting magnitude
// text "1e300") read as absent: the preferences start from their defaults.
TEST_F(PrefsTest, SettingsTooLargeForTheirTypeStartFromDefaults) {
  const auto input = std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus" /
                     "user_defaults" / "defaults_bigreal.xml";
  // The start made by the fixture may already have left a defaults.plist, and copy_file reports an
  // error for an existing target without this option.
  std::filesystem::copy_file(input, ov::Paths::configDir() + "/defaults.plist",
                             std::filesystem::copy_options::overwrite_existing);
  // A start without the saving quit, which would otherwise replace the copied file before it was
  // read.
  crashAndRelaunch();
  // Getting the fallback -1 back shows that 1e300 was treated as absent, not cut down to some
  // integer.
  EXPECT_EQ(ov::UserDefaults::standard().getInt("starTags", -1), -1);
  EXPECT_EQ(prefs().getStarTagFlags(), 4u);  // the first-start value
  float limit = 0;
  ASSERT_TRUE(prefs().userSettings().getFloatValue(limit, "limitingMagnitude"));
  EXPECT_EQ(limit, 100.0f);
}

// The interface images are built-in resources: a missing or undecodable one
// stops the program at start with a message naming the file.
TEST_F(PrefsTest, AMissingOrDamagedInterfaceImageStopsNamingTheFile) {
  const char* old = std::getenv("ORVANE_RESOURCES");
  // Copied into a string at once, because a later setenv may invalidate the pointer that getenv
  // returned.
  const std::string kept = old ? old : "";
  const std::string empty = ovtest::makeTempDir("bundle");
  const std::string damaged = ovtest::makeTempDir("bundle");
  // The second bundle holds all the images, so the one overwritten next is the only possible
  // reason for its start to stop.
  for (const auto& e : std::filesystem::directory_iterator(std::string(OV_RESOURCES_DIR) + "/images"))
    std::filesystem::copy_file(e.path(), damaged + "/" + e.path().filename().string());
  std::ofstream(damaged + "/blue_flat.png", std::ios::trunc) << "not a picture";
  // The messages are regular expressions matched against the error output, hence the escaped dots.
  const std::pair<std::string, std::string> cases[] = {
      {empty, "red_flat\\.png: the interface image is missing"},
      {damaged, "blue_flat\\.png: the interface image cannot be decoded"},
  };
  for (const auto& [bundle, message] : cases) {
    setenv("ORVANE_RESOURCES", bundle.c_str(), 1);
    // The statement runs in a child process, so its exit with code 1 ends neither this test nor
    // the loop. The child inherits the environment set on the line above.
    EXPECT_EXIT(crashAndRelaunch(), ::testing::ExitedWithCode(1), message);
  }
  setenv("ORVANE_RESOURCES", kept.c_str(), 1);
}
