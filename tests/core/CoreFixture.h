#pragma once
// Each core test starts with empty user folders, a fresh global state in
// edition 3 on a tablet, and fresh preferences.

#include <gtest/gtest.h>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { freshStart(ov::Device::Idiom::Tablet, 2.0f); }
  void TearDown() override {
    OVViewpointQueries::registerProvider(nullptr);
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
  }

  // A first launch on a new device.
  void freshStart(ov::Device::Idiom idiom, float scale, int edition = 3) {
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    ovtest::isolateUserFolders();
    launch(idiom, scale, edition);
  }

  // Quits as the program does (saving what a quit saves) and launches again.
  void relaunch(ov::Device::Idiom idiom = ov::Device::Idiom::Tablet, float scale = 2.0f, int edition = 3) {
    OVPrefs::getObject().saveOnExit();
    ov::UserDefaults::standard().synchronize();
    crashAndRelaunch(idiom, scale, edition);
  }

  // Ends without saving anything and launches again.
  void crashAndRelaunch(ov::Device::Idiom idiom = ov::Device::Idiom::Tablet, float scale = 2.0f, int edition = 3) {
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    ov::UserDefaults::resetStandardForTesting();
    launch(idiom, scale, edition);
  }

  OVPrefs& prefs() { return OVPrefs::getObject(); }

 private:
  void launch(ov::Device::Idiom idiom, float scale, int edition) {
    ov::Device::setIdiom(idiom);
    ov::Device::setScreen(idiom == ov::Device::Idiom::Tablet ? 1024 : 375,
                          idiom == ov::Device::Idiom::Tablet ? 768 : 667, scale);
    initAppState();
    setAppType(edition);
    OVPrefs::getObject();
  }
};

// Answers what a test sets: the view's mode, lock and look angle.
class ScriptedViewpoint : public OVViewpointQueries {
 public:
  bool exists = true;
  int majorMode = 2;
  bool locked = false;
  double az = 1.0, el = 0.5, fov = 0.7;
  bool hasCurrentViewpoint() const override { return exists; }
  int currentMajorMode() const override { return majorMode; }
  bool isLockedOnObject() const override { return locked; }
  bool currentLookAngle(double& a, double& e, double& f) const override {
    if (!exists) return false;
    a = az;
    e = el;
    f = fov;
    return true;
  }
};
