#pragma once
// Find tests: the fixture catalogue (with catalogue stars and meteor
// showers) or the committed one, fresh preferences and theme on a tablet,
// a fresh screen in virtual time, and a recorder of what the find classes post.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "catalogue/OVFindByNameController.h"
#include "catalogue/OVFindManager.h"
#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/RNBlurModalView.h"
#include "platform/device/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "support/VirtualTime.h"

class FindTest : public CatalogueTest {
 protected:
  struct Posted {
    std::string name;
    ov::Dict info;
    const void* sender = nullptr;
  };

  void SetUp() override {
    CatalogueTest::SetUp();
    writeBundleCatalogue(
        1,
        "CREATE TABLE ICStars (uuid INTEGER PRIMARY KEY, sao INTEGER, hdnum INTEGER, hip INTEGER, "
        "propername TEXT, RA_Radians REAL, DEC_Radians REAL);"
        "INSERT INTO ICStars VALUES (132318, 151881, 48915, 32349, 'Sirius', 1.7674, -0.2917);"
        "INSERT INTO ICStars VALUES (100010, NULL, NULL, 10, NULL, 0.3, 0.2);"
        "CREATE TABLE MeteorShowers (uuid INTEGER PRIMARY KEY, bestname TEXT, propername TEXT, datatype INTEGER, "
        "RA_Radians REAL, DEC_Radians REAL);"
        "INSERT INTO MeteorShowers VALUES (9902, 'April Lyrids', 'LYR', 8, 4.7, 0.58);");
    // The preferences and the theme want the real bundle's images.
    startTabletCoreWithRealImages();
    setenv("ORVANE_RESOURCES", m_Bundle.c_str(), 1);

    m_Clock = ovtest::startVirtualTime();
    ov::kit::Screen::resetForTesting();
    ov::kit::Screen::main().setSize({1024, 768});
    m_Recorder.observe({"centerWithUUID", "centerSolarSystemObject", "refreshStatusbar", "aimRADecl"},
                       [this](const ov::Notification& n) {
                         m_Posted.push_back({std::string(n.name), n.info(), n.object});
                       });
  }

  void TearDown() override {
    m_Recorder.reset();
    OVFindManager::resetForTesting();
    OVFindByNameController::resetForTesting();
    OVError::resetForTesting();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    ov::RunLoop::main().reset();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
    OVThemeManager::resetForTesting();
    OVPrefs::resetForTesting();
    resetAppStateForTesting();
    CatalogueTest::TearDown();
  }

  // The built-in catalogue and prefix table in place of the fixture's.
  void useCommittedCatalogue() {
    cattest::resetCatalogueSingletons();
    OVFindByNameController::resetForTesting();
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  }

  OVPrefs& prefs() { return OVPrefs::getObject(); }

  void advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
      m_Clock->advance(1.0 / 60);
      ov::RunLoop::main().runOnce();
    }
  }

  // The names posted since the last call.
  std::vector<std::string> posted() {
    std::vector<std::string> names;
    for (const Posted& p : m_Posted) names.push_back(p.name);
    m_Posted.clear();
    return names;
  }

  // The messages of the alerts on the screen (they show a moment after the call).
  std::vector<std::string> alerts() {
    advance(0.5);
    std::vector<std::string> messages;
    for (auto& v : ov::kit::Screen::main().rootView()->subviews())
      if (auto* layer = dynamic_cast<RNBlurModalView*>(v.get()))
        messages.push_back(static_cast<const ov::kit::Label&>(*layer->contentView()->subviews()[1]).text());
    return messages;
  }

  std::shared_ptr<ov::VirtualClock> m_Clock;
  std::vector<Posted> m_Posted;
  ov::ObserverToken m_Recorder;
};
