/*
 * Follows a demo from its XML to the notifications it sets off. readDemo turns text into a
 * dictionary of attributes, load does so for a named file of the bundle, and processDemoFile posts
 * the target and the clock acceleration; the demo notification runs the whole chain. The manager
 * is one shared object that remembers the demo it loaded, and its time strip maker is static, so
 * the test that sets the maker also clears it.
 */
#include <filesystem>

#include "SensorsFixture.h"
#include "platform/foundation/Paths.h"

namespace N = OVNotificationName;

namespace {

// The recorders hear these names and no others, so "nothing played" below means none of these
// five.
const std::vector<std::string> kPlayed = {N::hoverOverTarget, N::shadowTarget, N::flybyTarget, N::accelTime,
                                          N::refreshStatusbar};

}  // namespace

TEST_F(SensorsTest, ADemoPostsItsTargetAndClockAccelerationAsTheManager) {
  // The posted names are compared in order: the target, then the acceleration, then the status
  // bar. A missing or unknown view mode drops the target but keeps the clock, while a missing
  // searchname stops both.
  struct Case {
    ov::Dict demo;
    std::vector<std::string> posted;
  } cases[] = {
      {{{"searchname", "mars"}, {"viewmode", "hover"}, {"timeAccel", "10"}},
       {N::hoverOverTarget, N::accelTime, N::refreshStatusbar}},
      {{{"searchname", "jupiter"}, {"viewmode", "shadow"}}, {N::shadowTarget}},
      {{{"searchname", "moon"}, {"viewmode", "flyby"}, {"timeAccel", "2"}},
       {N::flybyTarget, N::accelTime, N::refreshStatusbar}},
      {{{"searchname", "mars"}, {"timeAccel", "5"}}, {N::accelTime, N::refreshStatusbar}},
      {{{"searchname", "mars"}, {"viewmode", "Hover"}}, {}},  // compared exactly
      {{{"timeAccel", "10"}, {"viewmode", "hover"}}, {}},     // no target: not even the clock
      {{}, {}},
  };
  OVDemoManager& demos = OVDemoManager::getObject();
  int stripMade = 0;
  OVDemoManager::setTimeStripMaker([&] { ++stripMade; });
  for (const Case& c : cases) {
    NotificationRecorder recorder(kPlayed);
    stripMade = 0;
    demos.processDemoFile(c.demo);
    EXPECT_EQ(recorder.names(), c.posted) << c.demo.size();
    for (const ov::Notification& n : recorder.heard) {
      EXPECT_EQ(n.object, &demos) << n.name;
      // The acceleration notice carries its one attribute, still as the text from the file, and
      // not the rest of the demo.
      if (n.name == N::accelTime)
        EXPECT_EQ(n.info(), (ov::Dict{{"timeAccel", c.demo.at("timeAccel")}}));
      else if (n.name == N::refreshStatusbar)
        EXPECT_FALSE(n.userInfo);
      else
        EXPECT_EQ(n.info(), c.demo) << "every attribute travels with the target";
    }
    // The strip is made once when both attributes are there, whatever the view mode: mars with
    // timeAccel 5 and no mode makes one, a demo with timeAccel but no searchname makes none.
    EXPECT_EQ(stripMade, c.demo.contains("timeAccel") && c.demo.contains("searchname") ? 1 : 0);
  }
  // The maker refers to the local counter, so it must not outlive this test.
  OVDemoManager::setTimeStripMaker(nullptr);
}

TEST_F(SensorsTest, TheLastWholeDemoElementOfADocumentCounts) {
  // An element counts once its start tag is complete, and it then replaces the earlier attributes
  // as a whole. In the unfinished cases the tag for "b" has no closing bracket of its own, so "a"
  // stays; damage after a finished element does not undo it.
  struct Case {
    const char* what;
    std::string xml;
    ov::Dict attributes;
  } cases[] = {
      {"one",
       R"(<demo searchname="mars" viewmode="hover" hoverMultiplier="2.5"/>)",
       {{"searchname", "mars"}, {"viewmode", "hover"}, {"hoverMultiplier", "2.5"}}},
      {"the last wins, nested or not",
       R"(<demos><demo searchname="a"/><group><demo searchname="b" viewmode="flyby"/></group></demos>)",
       {{"searchname", "b"}, {"viewmode", "flyby"}}},
      {"a later one without attributes empties it", R"(<r><demo searchname="a"/><demo/></r>)", {}},
      {"none", R"(<script><step searchname="mars"/></script>)", {}},
      {"broken after the element",
       "<r><demo searchname=\"moon\" viewmode=\"hover\"/><oops></r>",
       {{"searchname", "moon"}, {"viewmode", "hover"}}},
      {"broken inside a later start tag",
       R"(<r><demo searchname="a"/><demo searchname="b" viewmode=)",
       {{"searchname", "a"}}},
      {"a '>' inside a value of an unfinished tag",
       R"(<r><demo searchname="a"/><demo searchname="b>c)",
       {{"searchname", "a"}}},
      {"not XML", "\x01\x02 plain text", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OVDemoManager::readDemo(c.xml.data(), c.xml.size()), c.attributes) << c.what;
}

TEST_F(SensorsTest, DemoFilesAreReadByPlainNameFromTheBundleOnly) {
  OVDemoManager& demos = OVDemoManager::getObject();
  auto moon = demos.load("moonMapDemo");
  ASSERT_TRUE(moon);
  EXPECT_EQ(moon->at("searchname"), ov::Value("moon"));
  EXPECT_EQ(moon->at("viewmode"), ov::Value("hover"));
  // Names with a slash, a backslash or dots that lead upwards are refused, even when they mention
  // a demo that exists.
  for (const char* name : {"nosuchdemo", "../resources/demos/moonMapDemo", "/etc/passwd", "demos/moonMapDemo", "..", "",
                           "demos\\moonMapDemo"}) {
    NotificationRecorder recorder(kPlayed);
    EXPECT_FALSE(demos.load(name)) << name;
    // A failed load leaves no demo behind in the manager, not even the moon demo read just before.
    EXPECT_FALSE(demos.demoDict()) << name;
    demos.loadAndDisplayDemoFile(name);
    EXPECT_TRUE(recorder.heard.empty()) << name;
  }
}

TEST_F(SensorsTest, TheDemoNotificationPlaysTheNamedFile) {
  OVDemoManager& demos = OVDemoManager::getObject();
  NotificationRecorder recorder(kPlayed);
  ov::NotificationCenter::defaultCenter().post(N::demo, ov::Dict{{"demoFileName", "moonMapDemo"}, {"vr", false}});
  // One notice alone: this file asks for no clock acceleration.
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{N::hoverOverTarget}));
  EXPECT_EQ(recorder.heard[0].info().at("searchname"), ov::Value("moon"));
  EXPECT_EQ(recorder.heard[0].object, &demos);
  // Without a usable name nothing plays.
  recorder.heard.clear();
  ov::NotificationCenter::defaultCenter().post(N::demo);
  // The key is there, but its value is a number, not a text, and counts as no name.
  ov::NotificationCenter::defaultCenter().post(N::demo, ov::Dict{{"demoFileName", 3}});
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SensorsTest, EveryBuiltInDemoNamesABodyAndAMode) {
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(ov::Paths::resourcesDir() + "/demos")) {
    // load takes plain names, so the extension is cut off.
    const std::string name = e.path().stem().string();
    auto demo = OVDemoManager::getObject().load(name);
    ASSERT_TRUE(demo) << name;
    ASSERT_TRUE(demo->contains("searchname")) << name;
    // A demo without a view mode becomes an empty text here and fails the check below.
    const std::string mode = demo->contains("viewmode") ? demo->at("viewmode").toString() : "";
    EXPECT_TRUE(mode == "hover" || mode == "shadow" || mode == "flyby") << name;
    ++count;
  }
  // The exact count keeps the loop from passing on an empty directory; it has to change when a
  // demo is added or removed.
  EXPECT_EQ(count, 4);
}
