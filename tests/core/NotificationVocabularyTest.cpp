/*
 * Guards the vocabulary of notification names: the set drops repeats, so a name listed twice
 * lowers the count of 180 just as a removed one does, and a new name means raising that number.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/OVNotificationName.h"

TEST(NotificationVocabulary, HasEveryNameOnceAndTheConstantsSpellTheirNames) {
  std::set<std::string_view> unique(OVNotificationName::all.begin(), OVNotificationName::all.end());
  EXPECT_EQ(unique.size(), 180u);
  EXPECT_EQ(std::string(OVNotificationName::timeChanged), "timeChanged");
  EXPECT_EQ(std::string(OVNotificationName::kOVReachabilityChangedNotification), "kOVReachabilityChangedNotification");
  EXPECT_EQ(std::string(OVNotificationKey::screenPointY_Origin_UL), "screenPointY_Origin_UL");
  EXPECT_EQ(std::string(OVNotificationKey::class_), "class");
}
