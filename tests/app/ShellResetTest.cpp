#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "info/OVDataPaneManager.h"
#include "online/OVAllenTelescopeArray.h"
#include "online/OVExoplanets.h"
#include "online/OVUserBeacons.h"
#include "platform/foundation/Singleton.h"

namespace {

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The end of a run forgets every singleton it made, the services made on
// demand and the pane manager among them, so the next run starts afresh.
TEST(ShellReset, ForgetsEverySingletonTheRunMade) {
  std::vector<std::string> live;
  {
    ShellHarness shell(1024, 768);
    ASSERT_TRUE(shell.start());
    OVUserBeacons::getObject();
    OVExoplanets::getObject();
    OVAllenTelescopeArray::getObject();
    OVDataPaneManager::getObject();
    shell.frames(2);
    live = ov::Singletons::liveForTesting();
  }
  for (const char* name : {"OVUserBeacons", "OVExoplanets", "OVAllenTelescopeArray", "OVDataPaneManager", "OVPrefs",
                           "OVSkyviewES2", "OVDisplayManager", "CGLStarEngine", "ov::kit::Screen"})
    EXPECT_TRUE(has(live, name)) << name << " was not live while the program ran";
  for (const std::string& name : ov::Singletons::liveForTesting()) ADD_FAILURE() << name << " outlived the run";
  EXPECT_EQ(OVAllenTelescopeArray::existing(), nullptr);
  EXPECT_EQ(OVDataPaneManager::existing(), nullptr);
}
