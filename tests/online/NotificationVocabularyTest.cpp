// The notification vocabulary: the general names (OVNotificationName::all) and
// the names the online feeds declare in their own headers and list in their
// rows of the feed table, each name once.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/OVNotificationName.h"
#include "online/OVNightSkyNetwork.h"
#include "online/OVOnlineFeeds.h"

TEST(NotificationVocabulary, HasEveryNameOnceAndTheConstantsSpellTheirNames) {
  std::vector<std::string_view> names(OVNotificationName::all.begin(), OVNotificationName::all.end());
  const std::vector<std::string_view> feeds = OVOnlineFeeds::postedNames();
  ASSERT_FALSE(feeds.empty());
  names.insert(names.end(), feeds.begin(), feeds.end());
  std::map<std::string_view, int> count;
  for (std::string_view name : names) count[name]++;
  EXPECT_EQ(count.size(), names.size());
  for (const auto& [name, n] : count) EXPECT_EQ(n, 1) << name;
  EXPECT_EQ(std::string(OVNotificationName::timeChanged), "timeChanged");
  EXPECT_EQ(std::string(OVNotificationName::kOVReachabilityChangedNotification), "kOVReachabilityChangedNotification");
  EXPECT_EQ(std::string(OVNotificationName::NSNDataReady), "NSNDataReady");
  EXPECT_EQ(std::string(OVNotificationKey::screenPointY_Origin_UL), "screenPointY_Origin_UL");
  EXPECT_EQ(std::string(OVNotificationKey::class_), "class");
}
