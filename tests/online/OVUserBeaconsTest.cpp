// The user beacon: registration (removal first, values as query components,
// never on the caller's thread), the consent flag, the list's swap after a
// whole good parse, its 600 s refresh, and the application core's calls.

#include "astro/Units.h"
#include "online/OVUserBeacons.h"

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Points the beacon at a loopback server, with user 4242 at 34.05, -118.25, and puts the
// process-wide objects back after the test.
class BeaconTest : public onlinetest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The handler reads m_List when a request comes in, so a test changes the next answer by
    // assigning to it. Tasks other than "fetch" get a plain OK.
    web.serve("/b/bootstrap.php", [this](const onlinetest::Request& r) {
      return r.params.count("task") && r.params.at("task") == "fetch" ? m_List : std::string("<RESULT>OK</RESULT>");
    });
    ov::UserDefaults::standard().set(OVUserBeacons::kServerKey, web.url("/b/"));
    ov::UserDefaults::standard().set("userID", int64_t{4242});
    // The preferences take radians, so the degrees are converted here; the requests later carry
    // degrees again, as "34.05" and "-118.25".
    OVPrefs::getObject().setLatLong(3, static_cast<float>(34.05 * kRadiansPerDegree),
                                    static_cast<float>(-118.25 * kRadiansPerDegree), std::nullopt);
  }
  void TearDown() override {
    // The beacon object, the registered provider and the consent flag outlive the fixture, so
    // without these lines one test's consent or provider would reach the next.
    OVUserBeacons::resetForTesting();
    OVOnlineServices::registerProvider(nullptr);
    OVPrefs::getObject().turnOff(OVPrefFlag::ShareLocationAsBeacon);
    OnlineTest::TearDown();
  }
  std::vector<std::string> tasks() {
    std::vector<std::string> t;
    // A request without a task shows up as "?" instead of making at() throw.
    for (const auto& r : web.requests()) t.push_back(r.params.count("task") ? r.params.at("task") : "?");
    return t;
  }
  std::string m_List = "<users><user><lat>34.05</lat><long>-118.25</long><device>Pixel 8</device></user></users>";
};

}  // namespace

TEST(BeaconPaths, ValuesAreQueryComponents) {
  // Coordinates are rounded to two decimals: 34.0512 gives 34.05 and -118.2499 gives -118.25. In
  // the device name a space becomes %20, & becomes %26 and / becomes %2F, so the name can't start
  // a new parameter. The expected text is two literals joined in the middle of a "%20".
  EXPECT_EQ(OVUserBeacons::registerPath(34.0512, -118.2499, 77, "Lenovo X1 Carbon & Co/7"),
            "bootstrap.php?task=register&app=orvane&lat=34.05&long=-118.25&userid=77&device=Lenovo%20X1%20Carbon%20%26%"
            "20Co%2F7");
  EXPECT_EQ(OVUserBeacons::unregisterPath(77), "bootstrap.php?task=unregister&app=orvane&userid=77");
  EXPECT_EQ(OVUserBeacons::listPath(), "bootstrap.php?task=fetch&maxentries=300&app=orvane");
}

// Fields count inside a user element; the lat directly under users is passed over. A user whose
// fields are all unusable, here "1,5" with a comma, still takes a place in the list as an empty
// entry.
TEST(BeaconPaths, AListGivesNumbersAndTheDeviceText) {
  const std::string doc =
      "<users><RESULT>OK</RESULT><lat>1</lat><user><lat>34.05</lat><long>-118.25</long><device>Pixel 8</device>"
      "<RESULT>x</RESULT><note>not a number</note></user><user><lat>1,5</lat></user></users>";
  auto list = OVUserBeacons::parseList(doc.data(), doc.size());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  const ov::Dict& u = (*list)[0];
  EXPECT_EQ(u.size(), 3u) << "lat, long and device; RESULT and the text that is no number are left out";
  EXPECT_NEAR(ov::getDouble(u, "lat").value(), 34.05, 1e-5);
  EXPECT_NEAR(ov::getDouble(u, "long").value(), -118.25, 1e-5);
  EXPECT_EQ(ov::getString(u, "device").value(), "Pixel 8");
  EXPECT_TRUE((*list)[1].empty());
}

// Consent off: making the client and the consent change only remove the user.
TEST_F(BeaconTest, WithoutConsentOnlyTheRemovalGoesOut) {
  OVPrefs::getObject().turnOff(OVPrefFlag::ShareLocationAsBeacon);
  OVUserBeacons& beacons = OVUserBeacons::getObject();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::beaconStateChanged);
  beacons.drainRegistrations();
  // Two requests are due, the list fetch and the removal. The second drain lets a registration
  // still queued go out, where it would show as an extra task below.
  ASSERT_TRUE(waitFor([this] { return web.requests().size() == 2; }));
  beacons.drainRegistrations();
  std::vector<std::string> t = tasks();
  // The fetch and the removal may arrive in either order, so the names are sorted before the
  // comparison.
  std::sort(t.begin(), t.end());
  EXPECT_EQ(t, (std::vector<std::string>{"fetch", "unregister"}));
}

TEST_F(BeaconTest, ConsentRegistersAfterRemovingAndTheListSwapsInWhole) {
  OVPrefs::getObject().turnOn(OVPrefFlag::ShareLocationAsBeacon);
  OVUserBeacons::registerProvider();
  OVOnlineServices::get().registerUsersLocation();  // as the display manager does at start
  OVUserBeacons& beacons = OVUserBeacons::getObject();
  // Three requests are due: fetch, unregister and register. Draining inside the condition pushes
  // queued registrations on at each poll, and the wait also covers the parsed list and its
  // notification.
  ASSERT_TRUE(waitFor([&] {
    beacons.drainRegistrations();
    return web.count("/b/bootstrap.php") >= 3 && beacons.getDataArray().size() == 1 && posted("beaconDataReady");
  }));
  std::vector<onlinetest::Request> requests = web.requests();
  std::vector<std::string> registration;
  for (const auto& r : requests) {
    // The fetch is left out because its place among the others isn't fixed and it carries no
    // userid, which at() would throw on.
    if (r.params.at("task") == "fetch") continue;
    registration.push_back(r.params.at("task"));
    EXPECT_EQ(r.params.at("userid"), "4242");
    EXPECT_EQ(r.params.at("app"), "orvane");
    EXPECT_EQ(r.userAgent, "OV_USERAGENT");
    if (r.params.at("task") == "register") {
      EXPECT_EQ(r.params.at("lat"), "34.05");
      EXPECT_EQ(r.params.at("long"), "-118.25");
      EXPECT_EQ(r.params.at("device"), getDeviceModel());
    }
  }
  settle();
  beacons.drainRegistrations();
  // Checked after settling, so a late second registration would raise the count to 4.
  EXPECT_EQ(web.count("/b/bootstrap.php"), 3u) << "the place is registered once a start";
  EXPECT_EQ(registration, (std::vector<std::string>{"unregister", "register"}));
  EXPECT_TRUE(posted("beaconDataReady"));

  // A broken list keeps the last one whole; a good one replaces it.
  m_List = "<users><user><lat>1</lat></user><user><lat>2</lat>";
  // The text lacks its closing users tag, so the parse fails after two readable users. The old
  // single entry at 34.05 must stay, not a list of two.
  beacons.fetchCurrentBeaconList();
  ASSERT_TRUE(waitFor([this] { return web.count("/b/bootstrap.php") >= 4; }));
  // The count shows that the request arrived, not that its answer was parsed, so the parse gets
  // time before the list is checked.
  settle();
  ASSERT_EQ(beacons.getDataArray().size(), 1u);
  EXPECT_NEAR(ov::getDouble(beacons.getDataArray()[0], "lat").value(), 34.05, 1e-5);
  m_List = "<users><user><lat>1</lat></user><user><lat>2</lat></user></users>";
  advance(OVUserBeacons::kRefreshSeconds);  // the 600 s timer fetches again
  ASSERT_TRUE(waitFor([&] { return beacons.getDataArray().size() == 2; }));
}

TEST_F(BeaconTest, AZeroUserIDIsReplacedBeforeTheFirstRequest) {
  // Overwrites the 4242 from SetUp. It has to come before getObject(), which already starts the
  // requests.
  ov::UserDefaults::standard().set("userID", int64_t{0});
  OVPrefs::getObject().turnOn(OVPrefFlag::ShareLocationAsBeacon);
  OVUserBeacons& beacons = OVUserBeacons::getObject();
  ASSERT_TRUE(waitFor([&] {
    beacons.drainRegistrations();
    return web.count("/b/bootstrap.php") >= 3;
  }));
  for (const auto& r : web.requests()) {
    if (r.params.at("task") != "fetch") {
      EXPECT_NE(r.params.at("userid"), "0");
    }
  }
}

// The inbox's message still reaches the provider registered before.
TEST_F(BeaconTest, TheInboxCallGoesToTheProviderBefore) {
  // Overrides the message call alone and counts it, standing in for a provider that was there
  // first.
  struct Inbox : OVOnlineServices {
    int messages = 0;
    void addToMessageList(const ov::Dict&) override { ++messages; }
  };
  auto inbox = std::make_shared<Inbox>();
  OVOnlineServices::registerProvider(inbox);
  // Registered second, the beacon's provider becomes the current one; the count of 1 shows that it
  // hands on a call it doesn't handle, once.
  OVUserBeacons::registerProvider();
  OVOnlineServices::get().addToMessageList(ov::Dict{{"title", "x"}});
  EXPECT_EQ(inbox->messages, 1);
}
