// The club event's map page: from the event page to a pin at the place the
// geocoder found (title, country, the key of the settings, the single place
// in the middle), the answers that are not "found" and their alerts, and the
// ways that show no map.

#include <gtest/gtest.h>

#include <cmath>

#include "astro/Units.h"
#include "OnlineFixture.h"
#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/RNBlurModalView.h"
#include "online/OVNSNMapViewController.h"
#include "online/OVNSNEventViewController.h"
#include "online/OVNewsManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "support/ScriptedGeocoder.h"

namespace {

const std::string kKey = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_x";  // 39 characters

OVNSNEventRecord griffith(const std::string& address = "2800 E Observatory Rd") {
  OVNSNEventRecord e{{"title", "Public night"},
                     {"locationname", "Griffith Observatory"},
                     {"locationcity", "Los Angeles"},
                     {"locationstate", "CA"}};
  if (!address.empty()) e["locationaddress"] = address;
  return e;
}

class ClubMapTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    ov::kit::Screen::resetForTesting();
    ov::kit::Screen::main().setSize({480, 320});
    OVPrefs::getObject().setLatLong(3, static_cast<float>(34.05 * kRadiansPerDegree),
                                    static_cast<float>(-118.25 * kRadiansPerDegree), std::nullopt);
    ov::UserDefaults::standard().set(OVNSNMapViewController::kApiKeyKey, kKey);
    page = std::make_shared<OVNSNEventViewController>();
    nav = std::make_unique<ov::kit::NavigationController>(page);
    nav->view()->setFrame({0, 0, 480, 320});
  }
  void TearDown() override {
    nav.reset();
    page.reset();
    OVNewsManager::resetForTesting();
    OVError::resetForTesting();
    ov::kit::Screen::resetForTesting();
    OnlineTest::TearDown();
  }
  // The messages of the alerts shown since the last call (they show a
  // moment after the call); they are taken off the screen.
  std::vector<std::string> alerts() {
    for (int i = 0; i < 30; ++i) advance(1.0 / 60);
    std::vector<std::string> messages;
    std::vector<std::shared_ptr<ov::kit::View>> shown;
    for (const auto& v : ov::kit::Screen::main().rootView()->subviews())
      if (auto* layer = dynamic_cast<RNBlurModalView*>(v.get())) {
        messages.push_back(static_cast<const ov::kit::Label&>(*layer->contentView()->subviews()[1]).text());
        shown.push_back(v);
      }
    for (const auto& v : shown) v->removeFromSuperview();
    return messages;
  }
  std::shared_ptr<OVNSNEventViewController> page;
  std::unique_ptr<ov::kit::NavigationController> nav;
};

}  // namespace

TEST_F(ClubMapTest, TheFoundPlaceStandsAsAPinInTheMiddle) {
  ovtest::ScriptedGeocoding geocoding;
  geocoding.places["2800 E Observatory Rd, Los Angeles, CA"] = {
      {34.1184, -118.3004, 0.01, 0.01, "United States", {{"locality", "Los Angeles"}, {"country", "United States"}}}};
  page->registerEvent(griffith());
  page->gotoMapPage();
  auto map = OVNSNMapViewController::getObject();
  ASSERT_EQ(nav->topViewController(), map);
  EXPECT_EQ(map->title(), "Griffith Observatory");
  EXPECT_EQ(geocoding.asked, std::vector<std::string>{"2800 E Observatory Rd, Los Angeles, CA"});
  EXPECT_EQ(geocoding.keys, std::vector<std::string>{kKey});
  EXPECT_TRUE(map->mapView().annotations().empty()) << "the answer comes on the main loop, never inside the call";

  ASSERT_TRUE(waitFor([&] { return !map->mapView().annotations().empty(); }));
  ov::kit::MapView& view = map->mapView();
  ASSERT_GT(view.width(), 400);
  ASSERT_EQ(view.annotations().size(), 1u);
  EXPECT_EQ(view.annotations()[0].title, "Griffith Observatory");
  EXPECT_EQ(view.annotations()[0].subtitle, "United States");
  ASSERT_NE(view.calloutTitle(), nullptr);
  EXPECT_EQ(view.calloutTitle()->text(), "Griffith Observatory");
  EXPECT_TRUE(view.showsUserLocation());
  // The single place in the middle of the view, the user's place in LA left and below it.
  const ov::kit::Point pin = view.pointForCoordinate({34.1184, -118.3004});
  EXPECT_NEAR(pin.x, view.width() / 2, 0.5);
  EXPECT_NEAR(pin.y, view.height() / 2, 0.5);
  const ov::kit::Point user = view.pointForCoordinate({34.05, -118.25});
  EXPECT_GT(user.x, pin.x);
  EXPECT_GT(user.y, pin.y);
  EXPECT_TRUE(alerts().empty());

  // The next event's address is not found: its alert names it, and the
  // first event's pin does not stand for it.
  page->registerEvent(griffith("1 Nowhere Ln"));
  page->gotoMapPage();
  EXPECT_TRUE(view.annotations().empty());
  ASSERT_TRUE(waitFor([&] { return geocoding.asked.size() == 2; }));
  EXPECT_EQ(alerts(), std::vector<std::string>{"Could not find 1 Nowhere Ln, Los Angeles, CA"});
  EXPECT_TRUE(view.annotations().empty());
}

TEST_F(ClubMapTest, AnswersOtherThanFoundSayWhy) {
  struct Case {
    int status;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{610, "The API key is invalid."},
                                         {620, "Too many queries has been made for this API key."},
                                         {500, "Server error, please try again."},
                                         {602, "Could not find 2800 E Observatory Rd, Los Angeles, CA"},
                                         {404, ""}}) {
    ovtest::ScriptedGeocoding geocoding;
    geocoding.status = c.status;
    OVNSNMapViewController::resetForTesting();
    page->registerEvent(griffith());
    page->gotoMapPage();
    settle(0.02);
    EXPECT_EQ(alerts(), std::vector<std::string>{c.message}) << c.status;
    EXPECT_TRUE(OVNSNMapViewController::getObject()->mapView().annotations().empty());
    nav->popToRootViewController(false);
  }
  {
    ovtest::ScriptedGeocoding geocoding;
    geocoding.failure = "The network is unreachable";
    OVNSNMapViewController::resetForTesting();
    page->gotoMapPage();
    settle(0.02);
    EXPECT_EQ(alerts(), std::vector<std::string>{"The network is unreachable"});
    nav->popToRootViewController(false);
  }
  // No geocoding service with the program.
  OVNSNMapViewController::resetForTesting();
  page->gotoMapPage();
  EXPECT_EQ(alerts(), std::vector<std::string>{"The map service is not configured"});
}

TEST_F(ClubMapTest, NoAddressNoMap) {
  ovtest::ScriptedGeocoding geocoding;
  page->registerEvent(griffith(""));
  page->gotoMapPage();
  EXPECT_EQ(alerts(), std::vector<std::string>{"No map available for this event"});
  EXPECT_EQ(nav->topViewController(), page);
  // Without a navigation controller the page shows nothing.
  OVNSNEventViewController alone;
  alone.registerEvent(griffith());
  alone.gotoMapPage();
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(geocoding.asked.empty());
}
