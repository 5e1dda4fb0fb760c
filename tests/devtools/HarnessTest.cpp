// The test harness's five names: made at start with nothing loaded, each
// name does what it should and nothing else (a recorder of posts, flags,
// views and haptic taps), and the placement tool opens once, however often
// it is asked.

#include <gtest/gtest.h>

#include <bitset>

#include "core/OVNotificationName.h"
#include "core/OVSupervisor.h"
#include "devtools/OVTest.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace N = OVNotificationName;

namespace {

// What one post changed.
struct Record {
  std::vector<std::string> posts;  // every name of the vocabulary but the one posted
  int taps = 0;
  std::vector<int> flagsChanged;
  long rootViews = 0;  // views added to the screen's root view
};

class HarnessTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    OVTest::resetForTesting();
    ov::SoundPlayer::shared().setRecorder([this](const ov::SoundPlayer::Event& e) {
      if (e.kind == ov::SoundPlayer::Event::Kind::Impact) ++m_Taps;
    });
  }
  void TearDown() override {
    OVTest::resetForTesting();
    UiTest::TearDown();
  }

  // Posts the name and tells what changed.
  Record post(const std::string& name) {
    Record r;
    ov::ObserverToken token;
    std::vector<std::string> others;
    for (std::string_view n : N::all)
      if (name != n) others.emplace_back(n);
    token.observe(others, [&](const ov::Notification& n) { r.posts.emplace_back(n.name); });
    const std::bitset<160> before = flags();
    const size_t views = root().subviews().size();
    m_Taps = 0;
    ov::NotificationCenter::defaultCenter().post(name);
    r.taps = m_Taps;
    const std::bitset<160> after = flags();
    for (int i = 0; i < 160; ++i)
      if (before[i] != after[i]) r.flagsChanged.push_back(i);
    r.rootViews = static_cast<long>(root().subviews().size()) - static_cast<long>(views);
    return r;
  }
  std::bitset<160> flags() {
    std::bitset<160> b;
    for (int i = 0; i < 160; ++i) b[i] = prefs().userSettings().isOn(*OVPrefFlags::fromNumber(i));
    return b;
  }
  int m_Taps = 0;
};

}  // namespace

TEST_F(HarnessTest, MadeByTheSupervisorSlotWithNothingLoaded) {
  OVSupervisor::resetForTesting();
  OVTest::registerWithSupervisor();
  EXPECT_EQ(OVTest::existing(), nullptr);
  OVSupervisor::getObject().initManagers();
  ASSERT_NE(OVTest::existing(), nullptr);
  // Its five names are heard, and making it posted, tapped and showed nothing.
  for (const char* name :
       {N::testSomethingA, N::testSomethingB, N::testSomethingC, N::adjustSkyImageTool, N::closeMiniWhatsUp})
    EXPECT_GE(ov::NotificationCenter::defaultCenter().observerCount(name), 1u) << name;
  EXPECT_TRUE(root().subviews().empty());
  OVSupervisor::resetForTesting();
}

TEST_F(HarnessTest, EachNameDoesItsOwnThingAndNothingElse) {
  OVTest::getObject();
  int opened = 0;
  OVTest::setPlacementToolOpener([&] { ++opened; });
  struct Case {
    const char* name;
    int taps;
    int opened;        // placement tool openings asked for
    const char* logs;  // a line the name logs, if any
  } cases[] = {
      {N::testSomethingA, 0, 0, "no GL context"},  // the comet, then the sprite that needs GL
      {N::testSomethingC, 0, 0, nullptr},         {N::closeMiniWhatsUp, 0, 0, nullptr},
      {N::testSomethingB, 1, 0, nullptr},         {N::adjustSkyImageTool, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    opened = 0;
    ovtest::LogCapture log;
    const Record r = post(c.name);
    if (c.logs) {
      bool found = false;
      for (const std::string& line : log.lines()) found |= line.find(c.logs) != std::string::npos;
      EXPECT_TRUE(found) << c.name;
    }
    EXPECT_TRUE(r.posts.empty()) << c.name << ": " << (r.posts.empty() ? "" : r.posts.front());
    EXPECT_TRUE(r.flagsChanged.empty()) << c.name;
    EXPECT_EQ(r.rootViews, 0) << c.name;
    EXPECT_EQ(r.taps, c.taps) << c.name;
    EXPECT_EQ(opened, c.opened) << c.name;
  }
}

TEST_F(HarnessTest, PlacementToolWithoutItsCodeLogsOnce) {
  OVTest::getObject();
  ovtest::LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post(N::adjustSkyImageTool).rootViews, 0);
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line.find("placement tool") != std::string::npos;
  EXPECT_EQ(lines, 1);
}
