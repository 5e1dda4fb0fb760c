// The two image downloads of start-up against a loopback server: what is
// fetched when, what replaces the files, and that quitting never waits.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/OVNotificationName.h"
#include "core/SupervisorFixture.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

namespace {

std::string jpeg(int width, int height) {
  const auto bytes = ovtest::encodeJPEG(width, height, false, 90);
  return std::string(bytes.begin(), bytes.end());
}

std::string png(int width, int height) {
  const auto bytes = ovtest::encodePNG(width, height);
  return std::string(bytes.begin(), bytes.end());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr char kSunPath[] = "/data/realtime/eit_304/512/latest.jpg";
constexpr char kCloudPath[] = "/clouds/clouds_4096.jpg";

class DownloadsTest : public SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    web.stall("/stall/data/realtime/eit_304/512/latest.jpg");
    web.get(kSunPath, [this](const ovtest::WebRequest&) {
      ++sunRequests;
      return ovtest::WebAnswer::content(sunBody, "image/jpeg");
    });
    web.get(kCloudPath, [this](const ovtest::WebRequest&) {
      ++cloudRequests;
      ovtest::WebAnswer a;
      if (cloudStatus != 200) {
        a.status = cloudStatus;
        return a;
      }
      if (cutCloud) {
        // The whole length promised, half of it sent.
        a = ovtest::WebAnswer::content(cloudBody.substr(0, cloudBody.size() / 2), "image/jpeg");
        a.promisedBytes = cloudBody.size();
        return a;
      }
      return ovtest::WebAnswer::content(cloudBody, "image/jpeg");
    });
    sunBody = jpeg(512, 4);
    cloudBody = jpeg(4096, 2);
    defaults().set(OVSupervisor::kSolarImageServerKey, web.url());
    defaults().set(OVSupervisor::kCloudMapServerKey, web.url() + "/");
  }

  static ov::UserDefaults& defaults() { return ov::UserDefaults::standard(); }
  static std::string documentsFile(const char* name) { return ov::Paths::documentsDir() + "/" + name; }

  // Runs the queued downloads to their end, then the main loop's share.
  void finishDownloads() {
    supervisor().waitForDownloads();
    ov::RunLoop::main().runOnce();
  }

  ovtest::LoopbackServer web;
  std::atomic<int> sunRequests{0}, cloudRequests{0};
  std::string sunBody, cloudBody;
  int cloudStatus = 200;
  bool cutCloud = false;
};

}  // namespace

// The cloud map replaces the file only with a map the globe's reader takes:
// a whole JPEG (to its end marker, even when the server sent every byte it
// promised) 4096 pixels wide and twice as wide as high; "cloudmapready"
// then comes on the main thread.
TEST_F(DownloadsTest, CloudMapReplacesTheFileOnlyWithAJPEGOfItsWidth) {
  const std::string map = jpeg(4096, 2048);
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool cut;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"not found", 404, "", false, false},
      {"cut short", 200, map, true, false},
      {"sent whole but cut before its end", 200, map.substr(0, map.size() - 1000), false, false},
      {"a PNG", 200, png(4096, 2048), false, false},
      {"too narrow", 200, jpeg(2048, 1024), false, false},
      {"not twice as wide as high", 200, jpeg(4096, 2), false, false},
      {"square", 200, jpeg(4096, 4096), false, false},
      {"no image", 200, "<html>maintenance</html>", false, false},
      {"the map", 200, map, false, true},
  };
  const std::string file = documentsFile(OVSupervisor::kCloudMapFile);
  for (const Case& c : cases) {
    { std::ofstream(file) << "the map before"; }
    defaults().remove("last_cloud_update");
    cloudStatus = c.status;
    cloudBody = c.body;
    cutCloud = c.cut;
    Counter ready(OVNotificationName::cloudmapready);
    clock->advance(10);
    supervisor().startUpdatingCloudmap();
    supervisor().waitForDownloads();
    EXPECT_EQ(ready.count, 0) << c.what;  // not on the worker
    ov::RunLoop::main().runOnce();
    EXPECT_EQ(ready.count, c.replaced ? 1 : 0) << c.what;
    EXPECT_TRUE(readFile(file) == (c.replaced ? c.body : "the map before")) << c.what;  // pictures: no dumps
    // Only a good download is noted (the About screen shows when the map was last fetched).
    EXPECT_EQ(defaults().get("last_cloud_update").has_value(), c.replaced) << c.what;
  }
  EXPECT_EQ(cloudRequests, static_cast<int>(cases.size()));
}

// At most once in 12 hours: a solar image 11 hours old is kept; one 13
// hours old, one from the future, or none at all is fetched again.
TEST_F(DownloadsTest, SolarImageIsFetchedAtMostEvery12Hours) {
  struct Case {
    const char* what;
    std::optional<double> ageHours;
    bool fetched;
  };
  const std::vector<Case> cases = {
      {"never fetched", std::nullopt, true}, {"11 hours old", 11.0, false},   {"13 hours old", 13.0, true},
      {"12 hours old", 12.0, false},         {"from the future", -1.0, true},
  };
  for (const Case& c : cases) {
    const double now = clock->wallTime();
    if (c.ageHours)
      defaults().set("last_soho_update", ov::Date{now - *c.ageHours * 3600.0});
    else
      defaults().remove("last_soho_update");
    std::filesystem::remove(documentsFile(OVSupervisor::kSolarImageFile));
    const int before = sunRequests;
    supervisor().startUpdatingSun();
    finishDownloads();
    EXPECT_EQ(sunRequests - before, c.fetched ? 1 : 0) << c.what;
    EXPECT_EQ(std::filesystem::exists(documentsFile(OVSupervisor::kSolarImageFile)), c.fetched) << c.what;
    if (c.fetched) {
      EXPECT_EQ(defaults().get("last_soho_update")->date()->seconds, now) << c.what;
    }
  }
}

// A solar image cut before its end (every promised byte sent) keeps the one
// stored; a whole one replaces it.
TEST_F(DownloadsTest, ASolarImageCutBeforeItsEndKeepsTheStoredOne) {
  const std::string file = documentsFile(OVSupervisor::kSolarImageFile);
  const std::string whole = jpeg(512, 512);
  for (const auto& [body, replaced] : {std::pair{whole.substr(0, whole.size() / 2), false}, std::pair{whole, true}}) {
    { std::ofstream(file) << "the image before"; }
    defaults().remove("last_soho_update");
    sunBody = body;
    supervisor().startUpdatingSun();
    finishDownloads();
    EXPECT_TRUE(readFile(file) == (replaced ? whole : std::string("the image before"))) << replaced;
  }
}

// Start-up never waits for the network: the downloads are queued behind it
// and nothing is fetched without a server.
TEST_F(DownloadsTest, StartUpQueuesTheDownloadsAndStartsOfflineWithoutServers) {
  supervisor().initEverything();
  EXPECT_EQ(sunRequests + cloudRequests, 0);
  finishDownloads();  // the main queue hands them to the worker...
  finishDownloads();  // ...which fetches them
  EXPECT_EQ(sunRequests, 1);
  EXPECT_EQ(cloudRequests, 1);

  OVSupervisor::resetForTesting();
  defaults().remove(OVSupervisor::kSolarImageServerKey);
  defaults().remove(OVSupervisor::kCloudMapServerKey);
  defaults().remove("last_soho_update");
  OVSupervisor::getObject().initEverything();
  finishDownloads();
  finishDownloads();
  EXPECT_EQ(sunRequests, 1);
  EXPECT_EQ(cloudRequests, 1);
}

TEST_F(DownloadsTest, AStalledServerTimesOutAndNeverHoldsUpQuitting) {
  defaults().set(OVSupervisor::kSolarImageServerKey, web.url("/stall"));
  supervisor().setDownloadTimeouts(5, 0.3);
  supervisor().startUpdatingSun();
  finishDownloads();
  EXPECT_FALSE(std::filesystem::exists(documentsFile(OVSupervisor::kSolarImageFile)));
  EXPECT_FALSE(defaults().get("last_soho_update"));

  // With the ordinary time-outs the server would hold the worker for a
  // minute: stopping does not wait for it.
  supervisor().setDownloadTimeouts(10, 120);
  supervisor().startUpdatingSun();
  EXPECT_TRUE(web.waitForStalledRequest());
  const auto start = std::chrono::steady_clock::now();
  supervisor().stopDownloads();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_FALSE(std::filesystem::exists(documentsFile(OVSupervisor::kSolarImageFile)));
}

TEST_F(DownloadsTest, ReachabilityChangesArePostedOnTheMainThread) {
  Counter changes(OVNotificationName::kOVReachabilityChangedNotification);
  ov::Reachability& monitor = supervisor().reachability();
  const bool now = monitor.isReachable();
  monitor.setReachable(!now);
  EXPECT_EQ(changes.count, 0);
  ov::RunLoop::main().runOnce();
  EXPECT_EQ(changes.count, 1);
  monitor.setReachable(!now);
  monitor.setReachable(now);
  ov::RunLoop::main().runOnce();
  EXPECT_EQ(changes.count, 2);
}
