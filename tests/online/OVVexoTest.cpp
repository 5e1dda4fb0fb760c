// The observatory edition: the status-post grammar, the panel's merge of
// updates and what it shows, the instrument pages, and the commands.

#include "online/OVVexo.h"

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"

namespace {

std::string get(const ov::Dict& d, const char* key) {
  const ov::Value* v = ov::find(d, key);
  if (!v) return "<absent>";
  return v->string() ? *v->string() : v->toString();
}

class VexoTest : public onlinetest::OnlineTest {
 protected:
  void TearDown() override {
    OVVexoManager::resetForTesting();
    OVVexoViewController::resetForTesting();
    OVTwitterFeedController::resetForTesting();
    OnlineTest::TearDown();
  }
  void update(const ov::Dict& record) {
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::vexoStatusUpdate, record);
  }
  ov::Dict post(const std::string& account, const std::string& text) {
    return ov::Dict{{"user", ov::Dict{{"screen_name", account}, {"name", "Vexo"}}}, {"text", text}};
  }
};

}  // namespace

TEST(VexoPosts, TheStatusGrammar) {
  struct Case {
    std::string text;
    std::vector<std::pair<const char*, std::string>> want;  // "<absent>" for none
  };
  const Case cases[] = {
      {"02:13:18UT Vexo 1; Tel ready", {{"telescopeReady", "yes"}, {"shutterStatus", "<absent>"}}},
      {"Shutter=OPEN then Shutter=CLOSED", {{"shutterStatus", "CLOSED"}}},
      {"Shutter=OPEN", {{"shutterStatus", "OPEN"}, {"telescopeReady", "<absent>"}}},
      {"Instrument=DIS; Inst=UW", {{"instrument", "DIS"}, {"institution", "UW"}}},
      {"Instrument=DIS", {{"instrument", "<absent>"}}},
      {"Temp=-3.5C Rel Humidity=41%", {{"temperatureC", "-3.5"}, {"humidity", "41"}}},
      {"Temp=cold", {{"temperatureC", "<absent>"}}},
  };
  for (const Case& c : cases) {
    const ov::Dict r = OVTwitterFeedController::parseVexoStatus(c.text, "vexo1obs");
    EXPECT_EQ(get(r, "screen_name"), "vexo1obs");
    for (const auto& [key, value] : c.want) EXPECT_EQ(get(r, key), value) << c.text << " " << key;
  }
}

// The post form shows "Ready"; the bare record the harness posts shows
// "Offline", for the display reads only the telescope's status.
TEST_F(VexoTest, ThePanelShowsWhatTheStatusSays) {
  OVVexoViewController& panel = OVVexoViewController::getObject();
  panel.view();
  EXPECT_EQ(panel.instrumentText(1), "Offline");
  OVTwitterFeedController& feed = OVTwitterFeedController::getObject();
  EXPECT_EQ(feed.feedNames(), (std::vector<std::string>{"vexo1obs", "vexo2obs"}));
  update(feed.grabImportantStuff(post("vexo1obs", "02:13:18UT Vexo 1; Tel ready")));
  EXPECT_EQ(panel.instrumentText(1), "Ready");
  EXPECT_EQ(panel.instrumentText(2), "Offline");
  update(OVTwitterFeedController::parseVexoStatus("02:13:18UT Vexo 2; Tel ready", "vexo2obs"));
  EXPECT_EQ(panel.instrumentText(2), "Offline");

  update(feed.grabImportantStuff(post("vexo2obs", "Shutter=OPEN")));
  EXPECT_EQ(panel.instrumentText(2), "Standby");
  update(feed.grabImportantStuff(post("vexo2obs", "Instrument=PCS+SSC; Inst=UW")));
  EXPECT_EQ(panel.instrumentText(2), "PCS+SSC") << "a named instrument wins over the code texts";
  // A ready telescope with its shutter closed names its institution.
  update(feed.grabImportantStuff(post("vexo1obs", "Shutter=CLOSED Tel ready Instrument=DIS; Inst=UW")));
  EXPECT_EQ(panel.instrumentText(1), "DIS");
  EXPECT_EQ(panel.institutionText(1), "UW");
  // Posts of other accounts carry no status and change nothing.
  const ov::Dict other = feed.grabImportantStuff(post("someone", "Shutter=OPEN"));
  EXPECT_EQ(get(other, "status"), "<absent>");
}

TEST_F(VexoTest, InstrumentPagesAndCommands) {
  OVVexoViewController& panel = OVVexoViewController::getObject();
  panel.view();
  EXPECT_FALSE(panel.showVexoInfo(1)) << "no status: the alert says no instrument is in use";
  OVTwitterFeedController& feed = OVTwitterFeedController::getObject();
  update(feed.grabImportantStuff(post("vexo1obs", "Instrument=NOPE; Inst=UW")));
  EXPECT_FALSE(panel.showVexoInfo(1)) << "an instrument the table lacks shows nothing";
  EXPECT_FALSE(posted("showStandaloneHelpURL"));
  update(feed.grabImportantStuff(post("vexo1obs", "Instrument=DIS/blue; Inst=UW")));
  EXPECT_TRUE(panel.showVexoInfo(1));
  EXPECT_TRUE(posted("showStandaloneHelpURL"));

  OVVexoManager::getObject();
  const bool before = OVPrefs::getObject().isOn(120, true);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::vexoCommand, ov::Dict{{"subCommand", "prefsToggle"}});
  EXPECT_NE(OVPrefs::getObject().isOn(120, true), before);
}
