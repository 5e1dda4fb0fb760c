#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "support/CouchServer.h"
#include "support/TestSupport.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// A user's folders whose settings point the cloud at the test server, as
// `cloudUser` (none: the cloud is off).
std::string userFolders(const std::string& name, const std::string& cloudUser) {
  const std::string home = ovtest::makeTempDir(name);
  std::filesystem::create_directories(home + "/config/orvane");
  ov::Dict defaults;
  if (!cloudUser.empty()) {
    defaults["cloudServer"] = ovtest::CouchServer::shared().url();
    defaults["cloudUser"] = cloudUser;
  }
  EXPECT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
  return home;
}

Outcome run(const std::string& program, const std::string& home, const std::string& args) {
  const std::string cmd = "env XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " + program + " " +
                          args + " >" + home + "/out.txt 2>>" + home + "/err.txt";
  Outcome r;
  r.status = std::system(cmd.c_str());
  std::ifstream in(home + "/out.txt");
  std::stringstream text;
  text << in.rdbuf();
  r.out = text.str();
  return r;
}

constexpr char kM42[] = "11976";

// Instances A and B with user folders of their own share one user on the server
// and mark M42 at the same time (the driver's arguments after the object);
// then each starts again. Answers the outputs of the two restarts.
std::vector<Outcome> markAtOnceThenRestart(const std::string& nameA, const std::string& marksA,
                                           const std::string& nameB, const std::string& marksB) {
  if (!ovtest::CouchServer::shared().running()) {
    ADD_FAILURE() << ovtest::CouchServer::shared().error();
    return {};
  }
  const std::string cloud = ovtest::uniqueUser("instances");
  const std::string homeA = userFolders(nameA, cloud);
  const std::string homeB = userFolders(nameB, cloud);
  Outcome a, b;
  std::thread first([&] { a = run(OV_CLOUD_DRIVER, homeA, std::string(kM42) + " " + marksA); });
  std::thread second([&] { b = run(OV_CLOUD_DRIVER, homeB, std::string(kM42) + " " + marksB); });
  first.join();
  second.join();
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(b.status, 0) << b.out;
  std::vector<Outcome> restarts;
  for (const std::string& home : {homeA, homeB}) {
    restarts.push_back(run(OV_CLOUD_DRIVER, home, kM42));
    EXPECT_EQ(restarts.back().status, 0) << home;
  }
  return restarts;
}

}  // namespace

// The program opens the user database at start; with no setting the cloud
// is off and nothing else is made.
TEST(CloudInstances, TheProgramOpensTheUserDatabaseWithTheCloudOff) {
  const std::string home = userFolders("plain", "");
  Outcome r = run(OV_ORVANE_BINARY, home, "--headless --frames 2 --size 64x48");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::exists(home + "/data/orvane/UserInfo.sqlite"));
}

// Two instances with user folders of their own share one user on the server. At
// the same time one marks M42 a favourite, the other marks it viewed; once
// both have synchronised and started again, both user databases and both
// attribute tables hold both marks.
TEST(CloudInstances, TwoInstancesMarkingOneObjectEndWithBothMarks) {
  for (const Outcome& again : markAtOnceThenRestart("instanceA", "favorite", "instanceB", "viewed")) {
    EXPECT_NE(again.out.find("store favorite=1 viewed=1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("table favorite=1 viewed=1"), std::string::npos) << again.out;
    // B marked M42 viewed only: its favourites list shows A's favourite.
    EXPECT_NE(again.out.find("favorites list: M42\n"), std::string::npos) << again.out;
  }
}

// The same through the controls: A taps the favourite button of M42's pick
// sidebar, B the viewed button of a summary strip on M42. After both have
// synchronised and started again, both hold both marks, and the sidebar and
// the favourites drop-down show M42 as a favourite.
TEST(CloudInstances, TheSidebarAndTheSummaryStripMarksMeetInBothInstances) {
  for (const Outcome& again : markAtOnceThenRestart("sidebarA", "favorite sidebar", "stripB", "viewed strip")) {
    EXPECT_NE(again.out.find("store favorite=1 viewed=1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("table favorite=1 viewed=1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("sidebar favorite=1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(std::string(" ") + kM42 + ":M42"), std::string::npos) << again.out;
  }
}

// Both running: B waits, launched, while A marks M42 a favourite; B's
// attribute table shows the mark within seconds, through the live change
// (no restart), and B quits at once afterwards.
TEST(CloudInstances, AMarkReachesTheOtherRunningInstanceWithinSeconds) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::string cloud = ovtest::uniqueUser("live");
  const std::string homeA = userFolders("liveA", cloud);
  const std::string homeB = userFolders("liveB", cloud);
  Outcome b;
  std::chrono::steady_clock::time_point bEnded;
  std::thread waiting([&] {
    b = run(OV_CLOUD_DRIVER, homeB, std::string(kM42) + " await favorite");
    bEnded = std::chrono::steady_clock::now();
  });
  bool ready = false;
  for (int i = 0; i < 1200 && !ready; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(homeB + "/out.txt");
    std::stringstream text;
    text << in.rdbuf();
    ready = text.str().find("ready") != std::string::npos;
  }
  ASSERT_TRUE(ready) << "B never settled";
  Outcome a = run(OV_CLOUD_DRIVER, homeA, std::string(kM42) + " favorite");
  const auto aEnded = std::chrono::steady_clock::now();
  waiting.join();
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(b.status, 0) << b.out;
  EXPECT_NE(b.out.find("table favorite=1"), std::string::npos) << b.out;
  EXPECT_LT(bEnded - aEnded, std::chrono::seconds(15)) << "B saw the mark long after A had sent it";
}
