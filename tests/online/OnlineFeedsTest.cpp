// The feed table: the start plugs in what each feed shows or answers, and
// every feed's parse reads one of the fuzz harnesses' seeds, so the table's
// parse is the feed's own and a new feed brings a seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/OVOnlineServices.h"
#include "online/OVOnlineFeeds.h"
#include "skyview/OVTelescopeArrayStatus.h"
#include "support/TestPaths.h"
#include "ui/OVScreenSlots.h"

namespace {

std::vector<std::string> fuzzSeeds() {
  const auto corpus = std::filesystem::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus";
  std::vector<std::string> seeds;
  for (const char* harness : {"online_feeds", "news_feed"})
    for (const auto& entry : std::filesystem::directory_iterator(corpus / harness)) {
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  return seeds;
}

}  // namespace

TEST(OnlineFeeds, EveryFeedParsesOneOfTheSeedsAndNotEveryInput) {
  const std::vector<std::string> seeds = fuzzSeeds();
  ASSERT_FALSE(seeds.empty());
  for (const OVOnlineFeed& feed : OVOnlineFeeds::rows()) {
    int parsed = 0;
    for (const std::string& seed : seeds) parsed += feed.parses(seed.data(), seed.size()) ? 1 : 0;
    EXPECT_GT(parsed, 0) << feed.name << ": no seed parses";
    const std::string notXml = "not a document";
    EXPECT_FALSE(feed.parses(notXml.data(), notXml.size())) << feed.name;
  }
}

TEST(OnlineFeeds, TheStartPlugsInTheStatusTheBeaconTheClubEventsAndTheTicker) {
  OVScreenSlots::resetForTesting();
  OVTelescopeArrayStatus::registerProvider(nullptr);
  OVOnlineServices::registerProvider(nullptr);
  const OVTelescopeArrayStatus* none = &OVTelescopeArrayStatus::get();
  ASSERT_FALSE(OVScreenSlots::isFilled(OVScreenSlots::Slot::News));
  ASSERT_FALSE(OVScreenSlots::isFilled(OVScreenSlots::Slot::Ticker));

  OVOnlineFeeds::registerAtStart();
  EXPECT_NE(&OVTelescopeArrayStatus::get(), none) << "the camera's telescope-array status";
  EXPECT_NE(OVOnlineServices::current(), nullptr) << "the user beacon";
  EXPECT_TRUE(OVScreenSlots::isFilled(OVScreenSlots::Slot::News)) << "the club events";
  EXPECT_TRUE(OVScreenSlots::isFilled(OVScreenSlots::Slot::Ticker)) << "the news ticker";

  OVScreenSlots::resetForTesting();
  OVTelescopeArrayStatus::registerProvider(nullptr);
  OVOnlineServices::registerProvider(nullptr);
}
