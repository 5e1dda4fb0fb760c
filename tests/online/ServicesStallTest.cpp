// Every service's server stalls: the main loop goes on turning (no caller
// waits on the network), and quitting ends every transfer at once.

#include <gtest/gtest.h>

#include <chrono>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "online/OVNightSkyNetwork.h"
#include "online/OVUserBeacons.h"
#include "platform/foundation/UserDefaults.h"

namespace {

class ServicesStall : public onlinetest::OnlineTest {
 protected:
  void TearDown() override {
    web.server.release();
    OVUserBeacons::resetForTesting();
    OVNightSkyNetwork::resetForTesting();
    OVOnlineServices::registerProvider(nullptr);
    OnlineTest::TearDown();
  }
};

}  // namespace

TEST_F(ServicesStall, TheMainLoopTurnsAndQuitEndsEveryTransfer) {
  for (const char* path : {"/s/feeds/sonatastatus.xml", "/s/bootstrap.php", "/s/event-calendar-xml.cfm",
                           "/s/cgi-bin/nstedAPI/nph-nstedAPI"})
    web.server.stall(path);
  ov::UserDefaults& d = ov::UserDefaults::standard();
  for (const char* key : {OVAllenTelescopeArray::kServerKey, OVExoplanets::kServerKey, OVUserBeacons::kServerKey,
                          OVNightSkyNetwork::kServerKey})
    d.set(key, web.url("/s"));
  OVPrefs::getObject().turnOn(OVPrefFlag::ShareLocationAsBeacon);

  const auto start = std::chrono::steady_clock::now();
  OVAllenTelescopeArray::getObject();
  OVExoplanets::getObject().fetchData({"K00087.01"}, 1);
  OVUserBeacons::getObject().registerUsersLocation();
  OVNightSkyNetwork::getObject().loadNSNForReal();
  ASSERT_TRUE(web.server.waitForStalledRequest());
  for (int i = 0; i < 100; ++i) ov::RunLoop::main().runOnce();
  // The stalled server holds every answer for a minute.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30.0);
  EXPECT_EQ(OVAllenTelescopeArray::getObject().getATAState(), 4);

  const auto quitting = std::chrono::steady_clock::now();
  OVPrefs::getObject().turnOff(OVPrefFlag::ShareLocationAsBeacon);
  OVUrlServices::quitAll();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - quitting).count(), 30.0);
  EXPECT_FALSE(OVNightSkyNetwork::getObject().fetchXMLDataAsync(web.url("/s/x"), 1, "after quit"));
}
