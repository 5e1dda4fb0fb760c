// Every store the program keeps for the user (the defaults, the flag store,
// the inbox, the user database and the catalogue's working copy), under each condition found on users' disks: cut
// short, random bytes, a folder, a FIFO, a link to /dev/zero or a loop of links in its place, no permissions, held by
// another connection, a full disk, values nested 100,000 deep. The stores start in process over the shipped catalogue
// with one favourite stored; the start ends (an alarm stops a hang), the
// favourite is in the attribute table and the favourites list after one
// restart, and the file was set aside only when it is damage.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "catalogue/CloudStackFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "online/OVAPNManager.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FullDisk.h"
#include "support/SettingsConditions.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

enum class Store { Defaults, FlagStore, Inbox, UserDatabase, CatalogueCopy };
enum class Condition {
  // clang-format off
  Truncated, Random, Folder, Fifo, DevZeroLink, SymlinkLoop, NoPermission, Locked, FullDisk, DeepNesting
  // clang-format on
};

const char* const kStoreNames[] = {"Defaults", "FlagStore", "Inbox", "UserDatabase", "CatalogueCopy"};
const char* const kConditionNames[] = {"Truncated",   "Random",       "Folder", "Fifo",     "DevZeroLink",
                                       "SymlinkLoop", "NoPermission", "Locked", "FullDisk", "DeepNesting"};

bool isDatabase(Store s) { return s == Store::UserDatabase || s == Store::CatalogueCopy; }

// Whether the condition is damage to the store, so that its file is set aside.
// The settings files take anything but a readable property list of their
// shape as damage; a database is damaged only when SQLite says so.
bool isDamage(Store s, Condition c) {
  switch (c) {
    case Condition::Truncated:
    case Condition::Random: return true;
    case Condition::Folder:
    case Condition::Fifo:
    case Condition::DevZeroLink:
    case Condition::SymlinkLoop:
    case Condition::DeepNesting: return !isDatabase(s);
    default: return false;
  }
}

struct Row {
  Store store;
  Condition condition;
};

std::vector<Row> everyRow() {
  std::vector<Row> rows;
  for (int s = 0; s <= static_cast<int>(Store::CatalogueCopy); ++s)
    for (int c = 0; c <= static_cast<int>(Condition::DeepNesting); ++c)
      rows.push_back(Row{static_cast<Store>(s), static_cast<Condition>(c)});
  return rows;
}

class StoreDamageTest : public CloudStackTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    CloudStackTest::SetUp();
    if (HasFatalFailure()) return;  // no test server: the base said so
    // The shipped catalogue, not the fixture's.
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    initAppState();  // the documents folder of this test's user folders
    ASSERT_EQ(getDocumentsPath(), ov::Paths::documentsDir());
  }
  void TearDown() override {
    if (m_Holder.joinable()) m_Holder.join();
    stopStores();
    ov::UserDefaults::resetStandardForTesting();
    CloudStackTest::TearDown();
  }

  void startStores() {
    ov::UserDefaults::resetStandardForTesting();
    ov::UserDefaults::standard();
    OVPrefs::resetForTesting();
    OVPrefs::getObject();
    OVAPNManager::resetForTesting();
    OVAPNManager::getObject();
    m_Started = true;
    useServer();
    startInstance();
    settle();
  }
  void stopStores() {
    if (m_Started) OVPrefs::getObject().saveOnExit();
    m_Started = false;
    OVAPNManager::resetForTesting();
    OVPrefs::resetForTesting();
    stopInstance();
  }

  void userSetsFavourite(int64_t uuid) {
    auto record = db().getDataWithUUID(uuid);
    ASSERT_TRUE(record);
    db().mergeWithAttributes(*record);
    (*record)["favorite"] = 1;
    auto portable = OVFavoritesManager::createPortableDictionary(*record);
    ASSERT_TRUE(portable);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::userChangedAttributes, *portable);
    settle();
  }

  // The favourite as the lists and the favourites screen find it.
  void expectFavouriteShown(int64_t uuid) {
    EXPECT_EQ(attributeRow(uuid).substr(0, 1), "1") << "attribute table";
    auto rows = OVAttributedObjectsManager::getObject(true)->getAttributedObjectsFromSQL();
    bool listed = false;
    for (const auto& row : rows.value_or(std::vector<ObjectRecord>{}))
      listed |= ov::getInt(row, "uuid").value_or(0) == uuid && ov::getInt(row, "favorite").value_or(0) == 1;
    EXPECT_TRUE(listed) << "favourites list";
  }

  std::string pathOf(Store s) {
    switch (s) {
      case Store::Defaults: return ov::UserDefaults::standard().path();
      case Store::FlagStore: return OVPrefs::getObject().userSettings().filePath();
      case Store::Inbox: return getDocumentsFilePath(OVAPNManager::kFileName);
      case Store::UserDatabase: return DatabaseManager::databasePath();
      case Store::CatalogueCopy: return workingCopy();
    }
    return {};
  }

  // Makes the condition at the store's file; the file's bytes are kept to
  // put back when the condition is one that passes.
  void impose(const Row& row, const std::string& path) {
    std::error_code ec;
    m_Kept = ov::AtomicFile::read(path);
    switch (row.condition) {
      case Condition::Truncated: {
        auto bytes = m_Kept.value_or(std::vector<uint8_t>(300, '<'));
        for (const char* side : {"-wal", "-shm"}) fs::remove(path + side, ec);
        ASSERT_TRUE(ov::AtomicFile::write(path, bytes.data(), bytes.size() / 3));
        break;
      }
      case Condition::Random: {
        std::mt19937 random(44);
        std::string bytes(4096, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        for (const char* side : {"-wal", "-shm"}) fs::remove(path + side, ec);
        ASSERT_TRUE(ov::AtomicFile::write(path, bytes));
        break;
      }
      case Condition::Folder:
      case Condition::Fifo:
      case Condition::DevZeroLink:
      case Condition::SymlinkLoop:
      case Condition::DeepNesting: {
        if (row.condition == Condition::DeepNesting && row.store == Store::UserDatabase) {
          // A stored record nested 100,000 deep, beside the favourite's.
          auto deep = ov::AtomicFile::read(
              (fs::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz/crashes/plist/deep-arrays-100000.bplist")
                  .string());
          ASSERT_TRUE(deep);
          sqlite3* raw = nullptr;
          ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
          sqlite3_stmt* st = nullptr;
          sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO kv VALUES ('AttributedObject', 'ATTR10300', ?1)", -1, &st,
                             nullptr);
          sqlite3_bind_blob(st, 1, deep->data(), static_cast<int>(deep->size()), SQLITE_TRANSIENT);
          EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
          sqlite3_finalize(st);
          sqlite3_close(raw);
          break;
        }
        for (const char* side : {"", "-wal", "-shm"})
          if (fs::exists(path + side, ec)) fs::rename(path + side, path + side + ".kept", ec);
        const ovtest::NotSettings what = row.condition == Condition::Folder        ? ovtest::NotSettings::Folder
                                         : row.condition == Condition::Fifo        ? ovtest::NotSettings::Fifo
                                         : row.condition == Condition::DevZeroLink ? ovtest::NotSettings::DevZeroLink
                                         : row.condition == Condition::SymlinkLoop ? ovtest::NotSettings::SymlinkLoop
                                                                                   : ovtest::NotSettings::DeeplyNested;
        ASSERT_TRUE(ovtest::placeNotSettings(path, what));
        break;
      }
      case Condition::NoPermission:
        // The defaults are written only once something is set: give the
        // condition a file to hold (as root the row is skipped before this).
        if (!m_Kept) {
          ov::UserDefaults::standard().set("firsttime", true);
          ov::UserDefaults::standard().synchronize();
          m_Kept = ov::AtomicFile::read(path);
        }
        ASSERT_EQ(::chmod(path.c_str(), 0), 0) << path;
        break;
      case Condition::Locked: {
        // Another connection holds the file for the first second of the start
        // (the test's own cloud connection lets go of it first).
        m_Cloud.reset();
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        m_Holder = std::thread([holder] {
          std::this_thread::sleep_for(std::chrono::seconds(1));
          sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
          sqlite3_close(holder);
        });
        break;
      }
      case Condition::FullDisk: m_FullDisk.emplace(); break;
    }
  }

  // Ends a condition that passes (the user frees the disk, gives the file
  // back its permissions, takes the folder away); damage stays as it is.
  void lift(const Row& row, const std::string& path) {
    std::error_code ec;
    if (m_Holder.joinable()) m_Holder.join();
    m_FullDisk.reset();
    if (row.condition == Condition::NoPermission) ::chmod(path.c_str(), 0600);
    if (!isDamage(row.store, row.condition) && fs::exists(path + ".kept", ec)) {
      fs::remove_all(path, ec);
      fs::remove(path + ".loop", ec);
      for (const char* side : {"", "-wal", "-shm"})
        if (fs::exists(path + side + ".kept", ec)) fs::rename(path + side + ".kept", path + side, ec);
    }
  }

  bool m_Started = false;
  std::thread m_Holder;
  std::optional<ovtest::FullDisk> m_FullDisk;
  std::optional<std::vector<uint8_t>> m_Kept;
};

}  // namespace

TEST_P(StoreDamageTest, TheFavouriteOutlivesTheConditionAndOnlyDamageIsSetAside) {
  const Row row = GetParam();
  if (row.condition == Condition::NoPermission && ::geteuid() == 0)
    GTEST_SKIP() << "running as root, a file without permissions is still readable";
  if (row.condition == Condition::Locked && !isDatabase(row.store))
    GTEST_SKIP() << "settings files are written whole by rename and take no locks";
  if (row.condition == Condition::DeepNesting && row.store == Store::CatalogueCopy)
    GTEST_SKIP() << "this store keeps no nested values";

  // A first run: the favourite, and every store written once.
  startStores();
  userSetsFavourite(10224);
  expectFavouriteShown(10224);
  ASSERT_TRUE(OVAPNManager::getObject().saveMessages());
  ov::UserDefaults::standard().synchronize();
  const std::string path = pathOf(row.store);
  stopStores();
  ASSERT_EQ(ovtest::setAsideCount(path), 0);

  // The run under the condition ends, whatever it found.
  impose(row, path);
  alarm(120);
  startStores();
  userSetsFavourite(10400);
  stopStores();
  alarm(0);
  lift(row, path);
  EXPECT_EQ(ovtest::setAsideCount(path), isDamage(row.store, row.condition) ? 1 : 0)
      << (isDamage(row.store, row.condition) ? "damage is set aside" : "what passes is left as it is");

  // One restart: the favourite is shown.
  alarm(120);
  startStores();
  alarm(0);
  expectFavouriteShown(10224);
}

INSTANTIATE_TEST_SUITE_P(EveryStoreAndCondition, StoreDamageTest, ::testing::ValuesIn(everyRow()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(kStoreNames[static_cast<int>(info.param.store)]) +
                                  kConditionNames[static_cast<int>(info.param.condition)];
                         });
