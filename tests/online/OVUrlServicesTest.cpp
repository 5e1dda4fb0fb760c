/*
 * Checks a service subclass end to end: how its base address is read from the user defaults, how a
 * fetched body reaches the completion hook, and how quitting ends its work. Feed turns the hook
 * into a promise, so a test blocks on the future until the answer has come. A loopback server
 * plays the web side, once with a document and once with a request it holds open.
 */
#include "online/OVUrlServices.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackServer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace {

class Feed final : public OVUrlServices {
 public:
  Feed() : OVUrlServices("Test feed", "testFeedServer") {}
  // Quits while `done` still exists: a derived destructor's body runs before the members are
  // destroyed.
  ~Feed() override { service().quit(); }
  void connectionDidFinishLoading(const ov::UrlResult& result) override { done.set_value(result); }
  // Good for one result: a second set_value would throw std::future_error, so another completed
  // fetch needs another Feed.
  std::promise<ov::UrlResult> done;
};

}  // namespace

TEST(OVUrlServicesTest, AnEmptyAddressIsOffAndSaysSoOnce) {
  ovtest::isolateUserFolders();
  ovtest::LogCapture log;
  Feed feed;
  EXPECT_EQ(feed.baseAddress(), "");
  EXPECT_EQ(feed.baseAddress(), "");
  ov::UserDefaults::standard().set("testFeedServer", "file:///etc");
  EXPECT_EQ(feed.baseAddress(), "") << "only http(s) addresses";
  size_t said = 0;
  // Adds 1 for a line that names the quoted key; three refused reads must total one.
  for (const std::string& line : log.lines()) said += line.find("\"testFeedServer\"") != std::string::npos;
  EXPECT_EQ(said, 1u);
  ov::UserDefaults::standard().set("testFeedServer", "https://example.org/api/");
  EXPECT_EQ(feed.baseAddress(), "https://example.org/api/");
}

// The completion hook gets the body on the service's worker, the friendly
// name follows the fetch, and quitting every service ends a stalled one.
TEST(OVUrlServicesTest, TheHookGetsTheAnswerAndQuitAllEndsEveryService) {
  ovtest::LoopbackServer web;
  web.serve("/a.xml", "<a/>", "text/xml");
  web.stall("/stall");
  Feed feed;
  ASSERT_TRUE(feed.fetchXMLDataAsync(web.url("/a.xml"), 5, "A feed"));
  const ov::UrlResult r = feed.done.get_future().get();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "<a/>");
  EXPECT_EQ(feed.friendlyName(), "A feed");

  Feed stalled;
  ASSERT_TRUE(stalled.fetchXMLDataAsync(web.url("/stall"), 60, "Stalled"));
  ASSERT_TRUE(web.waitForStalledRequest());
  OVUrlServices::quitAll();
  EXPECT_TRUE(stalled.service().isQuitting());
  EXPECT_FALSE(stalled.fetchXMLDataAsync(web.url("/a.xml"), 5, "After"));
}
