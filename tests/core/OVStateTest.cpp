#include <gtest/gtest.h>

#include <cstdlib>

#include "CoreFixture.h"
#include "core/OVState.h"
#include "platform/foundation/UserDefaults.h"

using StateTest = CoreTest;

TEST_F(StateTest, EditionTextsCoverEveryEditionAndFallBack) {
  struct Row {
    int edition;
    const char* name;
    std::string version;
  };
  const std::string code = kOVReleaseCodeName;
  const Row rows[] = {{0, "Orvane", "oops"},
                      {1, "Orvane (Lite)", "1.6.9 (" + code + ")"},
                      {2, "Orvane", "2.4.9 (" + code + ")"},
                      {3, "Orvane", "5.0.5R(" + code + ")"},
                      {4, "Halyard", "1.0.3"},
                      {5, "Vexoscope", "1.0.0 (" + code + ")"},
                      {6, "Orvane (VR)", "4.1.0R(" + code + ")"},
                      {7, "Orvane", "oops"}};
  for (const Row& r : rows) {
    setAppType(r.edition);
    EXPECT_EQ(getAppName(), r.name) << r.edition;
    EXPECT_EQ(getVersionString(), r.version) << r.edition;
  }
}

TEST_F(StateTest, DeviceClassFollowsIdiomAndScale) {
  EXPECT_TRUE(isIPad());
  EXPECT_EQ(getDeviceClass(), 5);
  freshStart(ov::Device::Idiom::Phone, 3.0f);
  EXPECT_EQ(getDeviceClass(), 4);
  EXPECT_TRUE(isIPhone());
  EXPECT_TRUE(isScale3Screen());
  // The scale is compared as it is, not rounded: 2.5 and 2.99 are below 3.
  for (float scale : {2.5f, 2.99f}) {
    freshStart(ov::Device::Idiom::Phone, scale);
    EXPECT_FALSE(isScale3Screen()) << scale;
    EXPECT_TRUE(isScaleBelow3Screen()) << scale;
  }
  freshStart(ov::Device::Idiom::Phone, 2.0f);
  EXPECT_EQ(getDeviceClass(), 3);
  EXPECT_TRUE(isRetina());
  EXPECT_FALSE(isNonRetinaIPhone());
  // A phone keeps its stored large-screen choice only at scale 3 or more,
  // and the layout class follows it.
  freshStart(ov::Device::Idiom::Phone, 3.0f);
  prefs().turnOn(OVPrefFlag::LargeScreenInterface);
  EXPECT_EQ(getLayoutClass(false), 5);
  EXPECT_EQ(getLayoutClass(true), 4);
}

TEST_F(StateTest, Screen568AndOrientationRules) {
  struct Row {
    int orientation;
    float w, h;
    bool is568;
  } rows[] = {{2, 568, 320, true}, {1, 320, 568, true}, {2, 320, 568, false}, {1, 568, 320, false}};
  for (const Row& r : rows) {
    setScreenSize(r.orientation, r.w, r.h);
    EXPECT_EQ(isScreen568(), r.is568) << r.orientation << " " << r.w << "x" << r.h;
  }
  ov::Device::setScreen(375, 812, 3);
  EXPECT_TRUE(isIPhoneX());
  EXPECT_EQ(getOrientation(), 1);
  EXPECT_EQ(getSensorOrientation(), 0);
  ov::Device::setScreen(1024, 768, 1);
  EXPECT_EQ(getOrientation(), 2);
  EXPECT_EQ(getSensorOrientation(), 3);
  EXPECT_TRUE(isLandscape());
}

TEST_F(StateTest, TapPointFlipsAgainstScreenHeightAndViewportHalvesInVRSplit) {
  setScreenSize(1, 320, 480);
  setTapPoint(true, 10, 100);
  float x = 0, y = 0;
  getTapPoint(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 380);
  float w = 0, h = 0;
  getViewportSize(w, h);
  EXPECT_EQ(w, 320);
  prefs().turnOn(OVPrefFlag::VRSplitView);
  getViewportSize(w, h);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 480);
}

TEST_F(StateTest, SunPositionComputesOnlyForTheMinus1000Signal) {
  int computed = 0;
  setSunPositionProvider([&](double& ra, double& dec) {
    ++computed;
    ra = 1.25;
    dec = -0.4;
  });
  double ra = 0, dec = 0;
  getSunRADec(ra, dec);  // never filled: the empty cache
  EXPECT_EQ(ra, 0);
  EXPECT_EQ(dec, 0);
  dec = -1000;
  getSunRADec(ra, dec);
  EXPECT_EQ(computed, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(ra), 1.25f);
  EXPECT_FLOAT_EQ(static_cast<float>(dec), -0.4f);
  setSunRADec(2, 0.3);
  dec = 5;
  getSunRADec(ra, dec);
  EXPECT_EQ(ra, 2);
  EXPECT_EQ(dec, 0.3);
  setSunPositionProvider(nullptr);
}

TEST_F(StateTest, UserIdIsDrawnOnceKeptAndSurvivesARestart) {
  int64_t first = getUserID();
  EXPECT_GT(first, 0);
  EXPECT_EQ(getUserID(), first);
  relaunch();
  EXPECT_EQ(getUserID(), first);
  // Two installations do not share an id (it is not the time of day).
  freshStart(ov::Device::Idiom::Tablet, 2.0f);
  EXPECT_NE(getUserID(), first);
}

TEST_F(StateTest, SkyDateFillsTheGMTRecordAndSetsTheTimeState) {
  // 2024-03-10 06:30:15.5 UTC
  setSkyDate(ov::Date{1710052215.5}, 3);
  Date_str r;
  getSkyDateStr(r);
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 3);
  EXPECT_EQ(r.day, 10);
  EXPECT_EQ(r.hour, 6);
  EXPECT_EQ(r.min, 30);
  EXPECT_DOUBLE_EQ(r.sec, 15.5);
  EXPECT_DOUBLE_EQ(r.gmt, 6.5 + 15.5 / 3600);
  EXPECT_EQ(prefs().getTimeState(), 3);
  EXPECT_EQ(getSkyDate().seconds, 1710052215.5);
  EXPECT_EQ(getStatusString(), "-");
}

TEST_F(StateTest, OutlineAlphaDimsInClearMode) {
  EXPECT_EQ(getOutlineAlpha(), 1.0f);
  prefs().turnOn(OVPrefFlag::Clear);
  EXPECT_FLOAT_EQ(getOutlineAlpha(), 0.3f);
}

TEST_F(StateTest, LongDocumentPathsAreKeptWhole) {
  std::string deep(400, 'd');
  setDocumentsPath("/tmp/" + deep);
  EXPECT_EQ(getDocumentsPath(), "/tmp/" + deep);
}

TEST(StateLocal, TimeZoneOffsetIsTakenAtTheMomentAsked) {
  // 2024-01-15 and 2024-07-15, noon UTC: a zone with daylight saving answers
  // two different offsets; each must match the C library's for that moment.
  for (double t : {1705320000.0, 1721044800.0}) {
    time_t tt = static_cast<time_t>(t);
    tm local{};
    localtime_r(&tt, &local);
    EXPECT_DOUBLE_EQ(getTimeZoneOffsetHours(t), local.tm_gmtoff / 3600.0) << std::getenv("TZ");
  }
}
