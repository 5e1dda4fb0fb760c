// The user's two databases (the user database and the catalogue's working
// copy) under conditions that are not damage: held by another connection for
// longer than the busy timeout, a folder or a FIFO at the file's name, or a
// file the user may not read. The program starts, keeps the file as it is,
// says so once, and after the condition ends the favourite is back.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include <filesystem>
#include <functional>

#include "CloudStackFixture.h"
#include "catalogue/OVStoreNotice.h"
#include "core/OVNotificationName.h"
#include "platform/cloud/CloudOff.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "support/FullDisk.h"
#include "support/SettingsConditions.h"

namespace fs = std::filesystem;

namespace {

enum class Store { UserDatabase, CatalogueCopy };
enum class Condition { Locked, Folder, Fifo, NoPermission };

struct Row {
  Store store;
  Condition condition;
};

std::string nameOf(const Row& row) {
  const char* store = row.store == Store::UserDatabase ? "UserDatabase" : "CatalogueCopy";
  const char* condition[] = {"Locked", "Folder", "Fifo", "NoPermission"};
  return std::string(store) + condition[static_cast<int>(row.condition)];
}

class StoreTest : public CloudStackTest {
 protected:
  // The user marks an object in a list: the record the list posts.
  void userSets(int64_t uuid, const char* key, int value) {
    auto record = db().getDataWithUUID(uuid);
    ASSERT_TRUE(record);
    db().mergeWithAttributes(*record);
    (*record)[key] = value;
    auto portable = OVFavoritesManager::createPortableDictionary(*record);
    ASSERT_TRUE(portable);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes, *portable);
  }

  // Whether the lists show the object as a favourite: the attribute rows
  // they read.
  bool listedAsFavourite(int64_t uuid) {
    auto rows = OVAttributedObjectsManager::getObject(true)->getAttributedObjectsFromSQL();
    if (!rows) return false;
    for (const auto& row : *rows)
      if (ov::getInt(row, "uuid").value_or(0) == uuid) return ov::getInt(row, "favorite").value_or(0) == 1;
    return false;
  }

  // A first run in which the user made M31 a favourite.
  void firstRunWithAFavourite() {
    startInstance();
    settle();
    userSets(10224, "favorite", 1);
    settle();
    stopInstance();
  }

  void restart() {
    useServer();
    startInstance();
    settle();
  }

  void expectTheFavouriteShownReadOnly(
      const std::function<std::optional<std::string>(const std::string& folder)>& readOnly);
};

class StoreConditionsTest : public StoreTest, public ::testing::WithParamInterface<Row> {
 protected:
  void TearDown() override {
    if (m_Holder) sqlite3_close(m_Holder);
    StoreTest::TearDown();
  }

  std::string pathOf(Store store) {
    return store == Store::UserDatabase ? DatabaseManager::databasePath() : workingCopy();
  }

  // Puts the condition at the store's file; the file itself is kept under
  // another name for folders and FIFOs.
  void impose(const Row& row) {
    const std::string path = pathOf(row.store);
    switch (row.condition) {
      case Condition::Locked: {
        ASSERT_EQ(sqlite3_open(path.c_str(), &m_Holder), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(m_Holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Another reader finds it busy.
        sqlite3* other = nullptr;
        sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
        EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(other);
        break;
      }
      case Condition::Folder:
      case Condition::Fifo:
        for (const char* side : {"", "-wal", "-shm"})
          if (fs::exists(path + side)) fs::rename(path + side, path + side + ".kept");
        ASSERT_TRUE(ovtest::placeNotSettings(
            path, row.condition == Condition::Folder ? ovtest::NotSettings::Folder : ovtest::NotSettings::Fifo));
        break;
      case Condition::NoPermission: ASSERT_EQ(::chmod(path.c_str(), 0), 0); break;
    }
  }

  void lift(const Row& row) {
    const std::string path = pathOf(row.store);
    switch (row.condition) {
      case Condition::Locked:
        sqlite3_exec(m_Holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_Holder);
        m_Holder = nullptr;
        break;
      case Condition::Folder:
      case Condition::Fifo:
        fs::remove_all(path);
        for (const char* side : {"", "-wal", "-shm"})
          if (fs::exists(path + side + ".kept")) fs::rename(path + side + ".kept", path + side);
        break;
      case Condition::NoPermission: ::chmod(path.c_str(), 0600); break;
    }
  }

  std::vector<std::string>& m_Told = m_StoreNotices;
  sqlite3* m_Holder = nullptr;
};

}  // namespace

TEST_P(StoreConditionsTest, AFileThatCannotBeUsedNowIsKeptAndTheFavouriteComesBack) {
  const Row row = GetParam();
  if (row.condition == Condition::NoPermission && ::geteuid() == 0)
    GTEST_SKIP() << "running as root, a file without permissions is still readable";
  firstRunWithAFavourite();
  const std::string path = pathOf(row.store);
  const auto before = ov::AtomicFile::read(path);
  ASSERT_TRUE(before);

  impose(row);
  m_Told.clear();
  restart();
  ASSERT_EQ(m_Told.size(), 1u);
  EXPECT_NE(m_Told[0].find("cannot be used now"), std::string::npos) << m_Told[0];
  EXPECT_NE(m_Told[0].find(fs::path(path).filename().string()), std::string::npos) << m_Told[0];
  EXPECT_EQ(ovtest::setAsideCount(path), 0) << "nothing set aside";
  EXPECT_TRUE(listedAsFavourite(10224)) << "the run still shows it";
  // The run goes on: a change is taken (and kept in memory).
  userSets(10300, "viewed", 1);
  settle();
  stopInstance();

  lift(row);
  EXPECT_EQ(ov::AtomicFile::read(path), before) << "the file is as it was";
  m_Told.clear();
  restart();
  EXPECT_TRUE(m_Told.empty()) << m_Told.front();
  EXPECT_TRUE(listedAsFavourite(10224));
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(ovtest::setAsideCount(path), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachStore, StoreConditionsTest,
    ::testing::Values(Row{Store::UserDatabase, Condition::Locked}, Row{Store::UserDatabase, Condition::Folder},
                      Row{Store::UserDatabase, Condition::Fifo}, Row{Store::UserDatabase, Condition::NoPermission},
                      Row{Store::CatalogueCopy, Condition::Locked}, Row{Store::CatalogueCopy, Condition::Folder},
                      Row{Store::CatalogueCopy, Condition::Fifo}, Row{Store::CatalogueCopy, Condition::NoPermission}),
    [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param); });

// A working copy made new (the old one damaged and set aside, or removed)
// has an empty attribute table: the user's records give its rows back, so
// that the lists and the favourites show the marks again.
TEST_F(StoreTest, ANewWorkingCopyGetsTheUsersMarksBackFromTheUserDatabase) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
  };
  const Case cases[] = {
      {"damaged", [](const std::string& p) { ov::AtomicFile::write(p, std::string(4096, 'x')); }},
      {"removed",
       [](const std::string& p) {
         for (const char* side : {"", "-wal", "-shm"}) fs::remove(p + side);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    firstRunWithAFavourite();
    c.change(workingCopy());
    restart();
    EXPECT_EQ(attributeRow(10224), "1/0");
    EXPECT_TRUE(listedAsFavourite(10224));
    EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT bestname FROM [attributed objects] WHERE uuid = 10224"), "M31");
    // Later starts keep them.
    stopInstance();
    restart();
    EXPECT_EQ(attributeRow(10224), "1/0");
    stopInstance();
  }
}

// A run that ended between the two writes of a mark (the user database's
// first, then the attribute table's row), with the cloud off so that no
// fetch brings the record back: the next start writes the table's rows from
// the user database, which holds. A mark made and one taken away both show;
// a row the user database has no record of stays; a start with the two in
// step writes nothing.
TEST_F(StoreTest, AStartBringsTheAttributeTableInStepWithTheUserDatabase) {
  firstRunWithAFavourite();  // M31
  auto startWithTheCloudOff = [&] {
    ov::cloud::CloudDatabase::setShared(std::make_shared<ov::cloud::CloudOff>());
    startInstance();
    settle();
  };
  startWithTheCloudOff();
  // The user database's write of a change alone, as a kill between the writes leaves it.
  auto inTheUserDatabaseOnly = [&](int64_t uuid, int favourite) {
    auto record = db().getDataWithUUID(uuid);
    ASSERT_TRUE(record);
    db().mergeWithAttributes(*record);
    (*record)["favorite"] = favourite;
    auto portable = OVFavoritesManager::createPortableDictionary(*record);
    ASSERT_TRUE(portable);
    OVCloudManager::getObject(true)->setAttributedObjectWith(*portable, *portable);
  };
  inTheUserDatabaseOnly(10300, 1);
  inTheUserDatabaseOnly(10224, 0);
  db().setAttributes(10400, ObjectRecord{{"favorite", 1}});  // a row from elsewhere
  settle();
  ASSERT_EQ(attributeRow(10300), "-");
  ASSERT_TRUE(listedAsFavourite(10224));
  ASSERT_TRUE(stored(10300) && stored(10224));
  ASSERT_EQ(stored(10300)->favorite(), 1u);
  ASSERT_EQ(stored(10224)->favorite(), 0u);
  stopInstance();  // as a kill leaves it: the working copy still marked in use
  ASSERT_TRUE(fs::exists(workingCopy() + ".in-use"));

  startWithTheCloudOff();
  EXPECT_TRUE(listedAsFavourite(10300));
  EXPECT_FALSE(listedAsFavourite(10224));
  EXPECT_TRUE(listedAsFavourite(10400)) << "kept: the user database has no record of it";
  EXPECT_EQ(attributeRow(10300), "1/0");
  EXPECT_EQ(attributeRow(10224), "0/0");
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT bestname FROM [attributed objects] WHERE uuid = 10300"),
            ov::getString(*db().getDataWithUUID(10300), "bestname").value_or("?"));
  stopInstance();

  static int mended;
  mended = 0;
  ov::setLogSink(
      [](ov::LogLevel, const std::string& line) { mended += line.find("attribute rows") != std::string::npos; });
  startWithTheCloudOff();
  ov::setLogSink(nullptr);
  EXPECT_EQ(mended, 0) << "nothing to mend, nothing written";
  EXPECT_TRUE(listedAsFavourite(10300));
  EXPECT_FALSE(listedAsFavourite(10224));
}

// Changes that cannot be written (a full disk) are told once with the
// standard alert; what was stored before stays, and nothing is set aside.
TEST_F(StoreTest, AChangeThatCannotBeWrittenIsToldOnceAndNothingStoredIsLost) {
  firstRunWithAFavourite();
  restart();
  m_StoreNotices.clear();
  {
    ovtest::FullDisk full;
    userSets(10300, "favorite", 1);
    userSets(10400, "favorite", 1);
    settle();
  }
  ASSERT_EQ(m_StoreNotices.size(), 1u);
  EXPECT_NE(m_StoreNotices[0].find("could not be stored"), std::string::npos) << m_StoreNotices[0];
  EXPECT_TRUE(listedAsFavourite(10224));
  stopInstance();
  restart();
  EXPECT_TRUE(listedAsFavourite(10224));
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(ovtest::setAsideCount(workingCopy()), 0);
  EXPECT_EQ(ovtest::setAsideCount(DatabaseManager::databasePath()), 0);
}

// In a child process with the user's data folder made read-only by
// `readOnly` (which answers why it could not, or nothing), a start shows the
// favourite the stores hold and the user database holds it. The child has
// only the thread that forks: no thread of the stack may be left to join
// there. The user database's file is as it was afterwards.
void StoreTest::expectTheFavouriteShownReadOnly(
    const std::function<std::optional<std::string>(const std::string& folder)>& readOnly) {
  const std::string folder = fs::path(workingCopy()).parent_path().string();
  for (const std::string& store : {workingCopy(), DatabaseManager::databasePath()}) {
    ASSERT_TRUE(fs::exists(store));
    ASSERT_FALSE(fs::exists(store + "-shm")) << "a clean quit leaves none";
  }
  const auto userDatabaseBefore = ov::AtomicFile::read(DatabaseManager::databasePath());
  m_Cloud.reset();
  ov::cloud::CloudDatabase::setShared(nullptr);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(120);  // a child that hangs ends, and the test fails
    auto fail = [](int code, const std::string& what) {
      std::fprintf(stderr, "child: %s (%s)\n", what.c_str(), std::strerror(errno));
      std::fflush(stderr);
      ::_exit(code);
    };
    if (auto why = readOnly(folder)) fail(2, *why);
    const std::string probe = folder + "/probe";
    if (::open(probe.c_str(), O_WRONLY | O_CREAT, 0600) >= 0) fail(2, "the folder is writable");
    // A cloud that holds nothing: what shows is what the folder holds.
    m_CloudUser = ovtest::uniqueUser("empty-cloud");
    m_StoreNotices.clear();
    restart();
    const bool listed = listedAsFavourite(10224);
    const auto record = stored(10224);
    if (!listed) fail(1, "the list does not show the favourite");
    if (!record || record->favorite() != 1) fail(1, "the user database does not hold the favourite");
    bool told = false;
    for (const std::string& notice : m_StoreNotices)
      told |= notice.find("its folder cannot be written") != std::string::npos &&
              notice.find("changes are not stored") != std::string::npos;
    if (!told) fail(1, "the user is not told that the folder cannot be written and changes are not kept");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 2) << "the read-only folder could not be made (see the child's message)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's message";
  EXPECT_EQ(ov::AtomicFile::read(DatabaseManager::databasePath()), userDatabaseBefore);
}

// The user's data folder is read-only (a disk mounted so, a folder shared
// read-only): the stores cannot be written and, as a clean quit leaves them,
// have no shared-memory file beside them, which SQLite must make to read a
// database in write-ahead-log mode. The run still shows the favourites the
// stores hold (before, both read copies failed and the run started empty).
// The folder is made read-only by a read-only bind mount, in a child process
// with a mount namespace of its own: that stops root as well, as a
// read-only disk does.
TEST_F(StoreTest, AReadOnlyDataFolderStillShowsTheStoredFavourites) {
  firstRunWithAFavourite();
  expectTheFavouriteShownReadOnly([](const std::string& folder) -> std::optional<std::string> {
    if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts not made private";
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return "no bind mount";
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return "not remounted read-only";
    return std::nullopt;
  });
}

// The data folder is read-only by its permissions (mode 0555) for the user
// who runs the program, not root: the folder the user's own or root's, the
// stores the user's (private to them). SQLite cannot make the stores'
// shared-memory files there and calls them read-only, not unopenable as on
// a read-only disk: the run started empty. It shows the stored favourites
// and tells that changes cannot be kept. Run as root, the child takes the
// user "nobody" (65534) first.
TEST_F(StoreTest, ADataFolderTheUserMayNotWriteStillShowsTheStoredFavourites) {
  for (const bool theUsers : {true, false}) {
    SCOPED_TRACE(theUsers ? "the user's folder" : "root's folder");
    useServer();
    firstRunWithAFavourite();
    const bool root = ::geteuid() == 0;
    const std::string home = fs::path(std::getenv("HOME")).string();
    const std::string folder = fs::path(workingCopy()).parent_path().string();
    if (root) {
      // The user's home is theirs; every folder above it lets them through.
      for (fs::path up = home; up.has_relative_path(); up = up.parent_path()) ::chmod(up.c_str(), 0755);
      for (const auto& e : fs::recursive_directory_iterator(home))
        ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
      ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
      if (!theUsers) ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    expectTheFavouriteShownReadOnly([root](const std::string&) -> std::optional<std::string> {
      if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        return "the user nobody cannot be taken";
      return std::nullopt;
    });
    ::chmod(folder.c_str(), 0755);
    if (root) ASSERT_EQ(::chown(home.c_str(), 0, 0), 0);
    stopInstance();
  }
}

// The user's data folder is full: SQLite makes the stores' shared-memory
// files there but cannot give them their first page, and answers "disk I/O
// error" even to a reader. The run still shows the favourites the stores
// hold, as on a read-only folder, and says that what it shows is kept in
// memory; a mark made meanwhile shows for the run and is in neither store
// once the disk has room again. The cloud holds nothing: what shows is what
// the folder holds.
TEST_F(StoreTest, AFullDataFolderStillShowsTheStoredFavourites) {
  firstRunWithAFavourite();
  for (const std::string& store : {workingCopy(), DatabaseManager::databasePath()})
    ASSERT_FALSE(fs::exists(store + "-shm")) << "a run's end leaves none";
  const auto userDatabaseBefore = ov::AtomicFile::read(DatabaseManager::databasePath());
  m_CloudUser = ovtest::uniqueUser("empty-cloud");
  m_StoreNotices.clear();
  {
    ovtest::FullDisk full;
    restart();
    EXPECT_TRUE(listedAsFavourite(10224)) << "the list shows the stored favourite";
    ASSERT_TRUE(stored(10224)) << "the user database's copy holds it";
    EXPECT_EQ(stored(10224)->favorite(), 1u);
    userSets(10300, "favorite", 1);
    settle();
    EXPECT_TRUE(listedAsFavourite(10300)) << "a mark shows for the run";
    stopInstance();
  }
  bool told = false;
  for (const std::string& notice : m_StoreNotices)
    told |= notice.find(DatabaseManager::kFilename) != std::string::npos &&
            notice.find("what you see is kept in memory and changes are not stored") != std::string::npos;
  EXPECT_TRUE(told) << ::testing::PrintToString(m_StoreNotices);
  EXPECT_EQ(ov::AtomicFile::read(DatabaseManager::databasePath()), userDatabaseBefore);

  restart();
  EXPECT_TRUE(listedAsFavourite(10224));
  EXPECT_FALSE(listedAsFavourite(10300)) << "the mark of the full disk's run was not stored";
  EXPECT_FALSE(stored(10300));
  EXPECT_EQ(ovtest::setAsideCount(workingCopy()), 0);
  EXPECT_EQ(ovtest::setAsideCount(DatabaseManager::databasePath()), 0);
}

// Something that is not a database file stands at the user database's name
// (a folder, a FIFO, a loop of links): the run keeps the user's marks in
// memory and says changes are not stored. A mark made and one taken away
// show for the run; once the file is back, the attribute table (which every
// list reads) and the user database (which uploads) agree on both objects.
// With the cloud off, as on a computer without a server, the run stored
// neither change in either; with the server, which the run's changes may
// have reached, the next start agrees with what it brings.
TEST_F(StoreTest, MarksMadeWhileTheUserDatabaseCannotBeUsedLeaveTheTwoStoresAgreeing) {
  const ovtest::NotSettings obstacles[] = {ovtest::NotSettings::Folder, ovtest::NotSettings::Fifo,
                                           ovtest::NotSettings::SymlinkLoop};
  for (const bool cloud : {false, true})
    for (const ovtest::NotSettings obstacle : obstacles) {
      SCOPED_TRACE(std::string(ovtest::nameOf(obstacle)) + (cloud ? ", the cloud on" : ", the cloud off"));
      m_CloudUser = ovtest::uniqueUser("obstacle");
      auto start = [&] {
        if (cloud)
          useServer();
        else
          ov::cloud::CloudDatabase::setShared(std::make_shared<ov::cloud::CloudOff>());
        startInstance();
        settle();
      };
      start();
      userSets(10224, "favorite", 1);  // M31
      settle();
      stopInstance();

      const std::string path = DatabaseManager::databasePath();
      for (const char* side : {"", "-wal", "-shm"})
        if (fs::exists(path + side)) fs::rename(path + side, path + side + ".kept");
      ASSERT_TRUE(ovtest::placeNotSettings(path, obstacle));
      m_StoreNotices.clear();
      start();
      ASSERT_EQ(m_StoreNotices.size(), 1u);
      EXPECT_NE(m_StoreNotices[0].find("changes are not stored"), std::string::npos) << m_StoreNotices[0];
      userSets(10300, "favorite", 1);
      userSets(10224, "favorite", 0);
      settle();
      EXPECT_TRUE(listedAsFavourite(10300)) << "shown for the run";
      EXPECT_FALSE(listedAsFavourite(10224)) << "shown for the run";
      stopInstance();

      std::error_code ec;
      fs::remove_all(path, ec);
      fs::remove(path + ".loop", ec);
      for (const char* side : {"", "-wal", "-shm"})
        if (fs::exists(path + side + ".kept")) fs::rename(path + side + ".kept", path + side);
      start();
      for (const int64_t uuid : {10300, 10224}) {
        SCOPED_TRACE(uuid);
        const auto record = stored(uuid);
        EXPECT_EQ(listedAsFavourite(uuid), record && record->favorite() == 1)
            << "the lists and the user database disagree";
      }
      if (!cloud) {
        EXPECT_FALSE(listedAsFavourite(10300));
        EXPECT_TRUE(listedAsFavourite(10224));
      }
      stopInstance();
      // The next case starts on empty folders.
      ovtest::isolateUserFolders();
    }
}
