#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CloudStackFixture.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

// The test sources are built together: names of their own.
namespace cloudaccount {

using Op = ov::cloud::CouchDatabase::Operation;

class CloudAccountNoticeTest : public CloudStackTest {
 protected:
  // The user marks an object in a list, the upload held until the change is
  // stored (a user change resumes the uploads itself).
  void userMarks(int64_t uuid) {
    auto record = db().getDataWithUUID(uuid);
    ASSERT_TRUE(record);
    db().mergeWithAttributes(*record);
    (*record)["favorite"] = 1;
    auto portable = OVFavoritesManager::createPortableDictionary(*record);
    ASSERT_TRUE(portable);
    m_Cloud->operationQueue().suspend();
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes, *portable);
    m_Cloud->operationQueue().resume();
  }
  size_t pending() { return userDB().cloudExtension().pendingChangeSets().size(); }
};

// Whichever step the server refuses (making the zone at the first start, the
// launch fetch of a later start, an upload), the account notice comes once,
// the step is tried again after the retry delay however often it is
// refused, and it goes through once the server takes the user again.
TEST_F(CloudAccountNoticeTest, EveryRefusedStepTellsOnceAndIsTriedAgain) {
  struct Step {
    const char* what;
    std::function<void()> refuse;  // starts the program and has the step refused twice
    std::function<bool()> done;
  };
  const Step steps[] = {
      {"zone at the first start",
       [&] {
         m_Cloud->injectError(Op::ModifyZones, ov::cloud::kNotAuthenticated, 2);
         startInstance();
       },
       [&] { return !sync().needsCreateZone() && !sync().needsFetchRecordChangesAfterAppLaunch(); }},
      {"fetch at a later start",
       [&] {
         startInstance();
         settle();
         stopInstance();
         useServer();
         m_Cloud->injectError(Op::FetchChanges, ov::cloud::kNotAuthenticated, 2);
         startInstance();
       },
       [&] { return !sync().needsFetchRecordChangesAfterAppLaunch(); }},
      {"upload",
       [&] {
         startInstance();
         settle();
         m_Cloud->injectError(Op::ModifyRecords, ov::cloud::kNotAuthenticated, 2);
         userMarks(10224);
       },
       [&] { return pending() == 0; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switchToAnotherDevice(ovtest::makeTempDir("account"));
    m_CloudUser = ovtest::uniqueUser("account");
    useServer();
    m_AccountAlerts = 0;
    step.refuse();
    settle();
    EXPECT_EQ(m_AccountAlerts, 1);
    EXPECT_FALSE(step.done());
    advance(OVCloudSyncManager::kFirstRetryDelay);
    EXPECT_FALSE(step.done());
    advance(2 * OVCloudSyncManager::kFirstRetryDelay);
    EXPECT_TRUE(step.done()) << "never tried again";
    EXPECT_EQ(m_AccountAlerts, 1) << "told once a run";
  }
}

}  // namespace cloudaccount
