// The user database's files on disk: UserInfo.sqlite and the -wal and -shm
// files SQLite makes beside it hold the user's favourites and cloud records,
// so they are the user's alone, as the settings files are.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CloudStackFixture.h"
#include "platform/cloud/CloudDatabase.h"

namespace {

int storeFileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class UserStoreFilesTest : public CloudStackTest {
 protected:
  void TearDown() override {
    DatabaseManager::resetForTesting();
    ::umask(m_Umask);
    CloudStackTest::TearDown();
  }
  // The usual umask, under which SQLite's own default makes files readable by all.
  mode_t m_Umask = ::umask(022);
};

TEST_F(UserStoreFilesTest, TheDatabaseAndItsCompanionsAreTheUsersAlone) {
  ov::cloud::CloudDatabase::setShared(std::make_shared<ov::cloud::CloudOff>());
  DatabaseManager::initialize({DatabaseManager::kAttributedObjectCollection, DatabaseManager::kFavoriteCollection});
  auto o = OVAttributedObject::initWithDictionary("M31", 10224, ov::Dict{{"favorite", int64_t{1}}, {"datatype", 1}});
  DatabaseManager::sharedInstance()->bgDatabaseConnection().readWrite([&](ov::cloud::ReadWriteTransaction& tx) {
    tx.setObject(o, o->getCloudUUID(), DatabaseManager::kAttributedObjectCollection);
  });
  const std::string path = DatabaseManager::databasePath();
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(path + suffix);
    EXPECT_EQ(storeFileMode(path + suffix), 0600);
  }
}

}  // namespace
