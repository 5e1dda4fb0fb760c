// The observatory edition: the status-post grammar, the panel's merge of
// updates and what it shows, the instrument pages, and the commands.

#include "online/OVTwitterFeedController.h"
#include "online/OVVexoManager.h"
#include "online/OVVexoViewController.h"

#include <gtest/gtest.h>

#include <array>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/device/Device.h"

namespace {

std::string textOrValue(const ov::Dict& d, const char* key) {
  const ov::Value* v = ov::find(d, key);
  if (!v) return "<absent>";
  return v->string() ? *v->string() : v->toString();
}

// Feeds posts to the panel through the notification center, as the panel would get them in use,
// and resets the three shared objects after a test.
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
  // Builds the nested shape the feed reads: the account under user.screen_name, the status line
  // under text.
  ov::Dict post(const std::string& account, const std::string& text) {
    return ov::Dict{{"user", ov::Dict{{"screen_name", account}, {"name", "Vexo"}}}, {"text", text}};
  }
};

}  // namespace

// A row lists just the keys it cares about. The rows fix that a later Shutter overrides an earlier
// one, that an instrument without an institution is dropped, and that a missing or unreadable
// value leaves its key out instead of storing a default.
TEST(VexoPosts, TheStatusGrammar) {
  struct Case {
    std::string text;
    std::vector<std::pair<const char*, std::string>> want;  // "<absent>" for none
  };
  // The largest float is about 3.4028e38, so 1e99 and -4e38 both fall outside while 3e38 fits.
  // Stored as a float and printed as a double, 3e38 shows the digits of its nearest float,
  // 3.0000000054977558e+38.
  const Case cases[] = {
      {"02:13:18UT Vexo 1; Tel ready", {{"telescopeReady", "yes"}, {"shutterStatus", "<absent>"}}},
      {"Shutter=OPEN then Shutter=CLOSED", {{"shutterStatus", "CLOSED"}}},
      {"Shutter=OPEN", {{"shutterStatus", "OPEN"}, {"telescopeReady", "<absent>"}}},
      {"Instrument=DIS; Inst=UW", {{"instrument", "DIS"}, {"institution", "UW"}}},
      {"Instrument=DIS", {{"instrument", "<absent>"}}},
      {"Temp=-3.5C Rel Humidity=41%", {{"temperatureC", "-3.5"}, {"humidity", "41"}}},
      {"Temp=cold", {{"temperatureC", "<absent>"}}},
      // Beyond the float range the values are kept in: no value, never an infinite one.
      {"Temp=1e99 Rel Humidity=-4e38", {{"temperatureC", "<absent>"}, {"humidity", "<absent>"}}},
      {"Temp=3e38", {{"temperatureC", "3.0000000054977558e+38"}}},  // the float nearest
  };
  for (const Case& c : cases) {
    const ov::Dict r = OVTwitterFeedController::parseVexoStatus(c.text, "vexo1obs");
    EXPECT_EQ(textOrValue(r, "screen_name"), "vexo1obs");
    for (const auto& [key, value] : c.want) EXPECT_EQ(textOrValue(r, key), value) << c.text << " " << key;
  }
}

// The post form shows "Ready"; the bare record the harness posts shows
// "Offline", for the display reads only the telescope's status.
TEST_F(VexoTest, ThePanelShowsWhatTheStatusSays) {
  OVVexoViewController& panel = OVVexoViewController::getObject();
  // Loads the panel before the first update is posted; with no status yet, a telescope reads
  // "Offline".
  panel.view();
  EXPECT_EQ(panel.instrumentText(1), "Offline");
  OVTwitterFeedController& feed = OVTwitterFeedController::getObject();
  EXPECT_EQ(feed.feedNames(), (std::vector<std::string>{"vexo1obs", "vexo2obs"}));
  update(feed.grabImportantStuff(post("vexo1obs", "02:13:18UT Vexo 1; Tel ready")));
  EXPECT_EQ(panel.instrumentText(1), "Ready");
  EXPECT_EQ(panel.instrumentText(2), "Offline");
  // Same wording as the post for telescope 1, but posted as the bare parse result, so telescope 2
  // stays "Offline".
  update(OVTwitterFeedController::parseVexoStatus("02:13:18UT Vexo 2; Tel ready", "vexo2obs"));
  EXPECT_EQ(panel.instrumentText(2), "Offline");

  // An open shutter without "Tel ready" reads "Standby". The next post names an instrument and no
  // shutter, and the instrument's name then takes the text over.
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
  // Without a status entry the panel has nothing to merge, though the text itself would parse.
  EXPECT_EQ(textOrValue(other, "status"), "<absent>");
}

TEST_F(VexoTest, InstrumentPagesAndCommands) {
  OVVexoViewController& panel = OVVexoViewController::getObject();
  panel.view();
  EXPECT_FALSE(panel.showVexoInfo(1)) << "no status: the alert says no instrument is in use";
  OVTwitterFeedController& feed = OVTwitterFeedController::getObject();
  // A status now exists, so this refusal comes from the instrument lookup and not from the missing
  // status tested above.
  update(feed.grabImportantStuff(post("vexo1obs", "Instrument=NOPE; Inst=UW")));
  EXPECT_FALSE(panel.showVexoInfo(1)) << "an instrument the table lacks shows nothing";
  EXPECT_FALSE(posted("showStandaloneHelpURL"));
  // The name with "/blue" after it still finds a page, and the help notification, absent until
  // now, is posted.
  update(feed.grabImportantStuff(post("vexo1obs", "Instrument=DIS/blue; Inst=UW")));
  EXPECT_TRUE(panel.showVexoInfo(1));
  EXPECT_TRUE(posted("showStandaloneHelpURL"));

  // Creates the manager first; a command posted before it exists would find no observer.
  OVVexoManager::getObject();
  const bool before = OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ObservatoryNews);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::vexoCommand,
                                               ov::Dict{{"subCommand", "prefsToggle"}});
  // Compared with the value read beforehand, so the test holds whichever way the preference starts
  // out.
  EXPECT_NE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ObservatoryNews), before);
}

// The telescope's button shows the state's picture in the state's colour
// (night vision: the red variants), its badge and instrument the same colour.
TEST_F(VexoTest, TheButtonsPictureFollowsTheState) {
  struct Case {
    int code;
    bool night;
    const char* image;
    int color;
  };
  // Night vision changes the colour number and keeps the file name: state 1 goes from 11 to 10,
  // state 2 from 40 to 9 and state 4 from 10 to 9.
  const Case cases[] = {
      {0, false, "ObservatoryOutline.white.64x64.png", 28}, {1, false, "ObservatoryOpened.white.64x64.png", 11},
      {2, false, "ObservatoryClosed.white.64x64.png", 40},  {4, false, "ObservatoryClosed.white.64x64.png", 10},
      {1, true, "ObservatoryOpened.white.64x64.png", 10},   {2, true, "ObservatoryClosed.white.64x64.png", 9},
      {4, true, "ObservatoryClosed.white.64x64.png", 9}};
  for (const Case& c : cases) {
    const OVVexoViewController::Look look = OVVexoViewController::lookFor(c.code, c.night);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(look.image, c.image) << c.code << c.night;
    EXPECT_EQ(look.color, c.color) << c.code << c.night;
  }

  OVVexoViewController& panel = OVVexoViewController::getObject();
  panel.view();
  EXPECT_EQ(panel.badge(1)->text(), "1");
  EXPECT_EQ(panel.badge(2)->text(), "2");
  // A pixel on the drum's left edge, in every picture: the tint's colour.
  auto drumEdge = [&](int telescope) {
    // Held in a local because `p` points into its pixels; a temporary would be gone before they
    // are read.
    const ov::Image image = panel.button(telescope)->image(ov::kit::StateNormal)->toImage();
    const uint8_t* p = image.pixel(11, 50);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(drumEdge(1), (std::array<int, 4>{153, 153, 153, 255})) << "offline: light grey";
  // Updates telescope 1 alone; the grey still expected for telescope 2 shows that the tint isn't
  // shared.
  update(OVTwitterFeedController::getObject().grabImportantStuff(post("vexo1obs", "Tel ready")));
  EXPECT_EQ(drumEdge(1), (std::array<int, 4>{255, 255, 0, 255})) << "ready: yellow";
  EXPECT_EQ(drumEdge(2), (std::array<int, 4>{153, 153, 153, 255}));
  // Yellow has full red and no blue, so these two channels tell it from the grey, where they would
  // be equal.
  const ov::kit::Color badge = panel.badge(1)->borderColor();
  EXPECT_FLOAT_EQ(badge.red, 1);
  EXPECT_FLOAT_EQ(badge.blue, 0);
}

// A phone turned to landscape hides the panel; portrait and tablets show it
// across the width of the view it is in.
TEST_F(VexoTest, OrientationHidesThePanelOnlyOnAPhoneOnItsSide) {
  // Idiom, screen size and scale are process-wide, so they are saved here and put back at the end.
  // The test uses EXPECT throughout because a failing ASSERT would return early and leave the
  // changed device to later tests.
  const ov::Device::Idiom idiom = ov::Device::idiom();
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  const float scale = ov::Device::screenScale();
  auto host = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 600, 120});
  OVVexoManager::getObject().addToView(host);
  const auto& panel = OVVexoViewController::getObject().view();
  EXPECT_EQ(panel->superview(), host.get());
  EXPECT_FLOAT_EQ(panel->width(), 600);
  // The second half of a 600 point panel starts at 300, and the button sits 10 points in.
  EXPECT_FLOAT_EQ(OVVexoViewController::getObject().button(2)->left(), 310) << "the second telescope's half";
  struct Case {
    ov::Device::Idiom idiom;
    float width, height;
    bool hidden;
  };
  // The three cases separate the two conditions: 667x375 hides the panel on a phone, the same
  // phone at 375x667 shows it, and a tablet that is also wider than high at 1024x768 shows it.
  for (const Case& c : {Case{ov::Device::Idiom::Phone, 667, 375, true}, Case{ov::Device::Idiom::Phone, 375, 667, false},
                        Case{ov::Device::Idiom::Tablet, 1024, 768, false}}) {
    ov::Device::setIdiom(c.idiom);
    initAppState();
    ov::Device::setScreen(c.width, c.height, 1);
    // Posted last, so that observers see the new idiom and size.
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
    EXPECT_EQ(panel->isHidden(), c.hidden) << c.width << "x" << c.height;
  }
  // Restores in the same order as the loop, with the app state set up again after the idiom
  // changes.
  ov::Device::setIdiom(idiom);
  initAppState();
  ov::Device::setScreen(w, h, scale);
}
