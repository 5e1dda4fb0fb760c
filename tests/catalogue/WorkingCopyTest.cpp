// The working copy of the catalogue in the documents folder: made on first
// start, kept while the bundle's catalogue is not newer, rebuilt from a newer
// one with the user's attribute rows carried over, and set aside when damaged.

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "CatalogueFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLock.h"

namespace fs = std::filesystem;

namespace {

std::string version(const std::string& path) { return cattest::scalar(path, "PRAGMA user_version").value_or("?"); }

std::vector<fs::path> setAsideCopies(const std::string& workingCopy) {
  std::vector<fs::path> out;
  const fs::path p(workingCopy);
  for (const auto& e : fs::directory_iterator(p.parent_path()))
    if (e.path().filename().string().starts_with(p.filename().string() + ".damaged-")) out.push_back(e.path());
  return out;
}

// Counts the bytes SQLite reads from each file while it is the default file
// system of SQLite: every file opened meanwhile goes through it to the one
// it replaced. Mapped reads are never offered (its files are of version 2).
class CountingVfs {
 public:
  CountingVfs() {
    s_This = this;
    m_Real = sqlite3_vfs_find(nullptr);
    m_Vfs = *m_Real;
    m_Vfs.zName = "counting";
    m_Vfs.szOsFile = static_cast<int>(sizeof(File)) + m_Real->szOsFile;
    m_Vfs.xOpen = &open;
    m_Vfs.pNext = nullptr;
    m_Methods = {};
    m_Methods.iVersion = 2;
    m_Methods.xClose = [](sqlite3_file* f) {
      File* file = reinterpret_cast<File*>(f);
      const int rc = file->real()->pMethods->xClose(file->real());
      file->path.~basic_string();
      return rc;
    };
    m_Methods.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
      File* file = reinterpret_cast<File*>(f);
      {
        std::lock_guard<std::mutex> lock(s_This->m_Lock);
        s_This->m_Bytes[file->path] += static_cast<uint64_t>(amount);
      }
      return file->real()->pMethods->xRead(file->real(), out, amount, offset);
    };
#define OV_FORWARD(name, params, args) m_Methods.name = [] params { return real(f)->pMethods->name args; }
    OV_FORWARD(xWrite, (sqlite3_file * f, const void* p, int n, sqlite3_int64 o), (real(f), p, n, o));
    OV_FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 n), (real(f), n));
    OV_FORWARD(xSync, (sqlite3_file * f, int flags), (real(f), flags));
    OV_FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64 * n), (real(f), n));
    OV_FORWARD(xLock, (sqlite3_file * f, int l), (real(f), l));
    OV_FORWARD(xUnlock, (sqlite3_file * f, int l), (real(f), l));
    OV_FORWARD(xCheckReservedLock, (sqlite3_file * f, int* out), (real(f), out));
    OV_FORWARD(xFileControl, (sqlite3_file * f, int op, void* arg), (real(f), op, arg));
    OV_FORWARD(xSectorSize, (sqlite3_file * f), (real(f)));
    OV_FORWARD(xDeviceCharacteristics, (sqlite3_file * f), (real(f)));
    OV_FORWARD(xShmMap, (sqlite3_file * f, int i, int size, int extend, void volatile** out),
               (real(f), i, size, extend, out));
    OV_FORWARD(xShmLock, (sqlite3_file * f, int offset, int n, int flags), (real(f), offset, n, flags));
    OV_FORWARD(xShmUnmap, (sqlite3_file * f, int remove), (real(f), remove));
#undef OV_FORWARD
    m_Methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    sqlite3_vfs_register(&m_Vfs, 1);
  }
  ~CountingVfs() {
    sqlite3_vfs_unregister(&m_Vfs);
    sqlite3_vfs_register(m_Real, 1);
    s_This = nullptr;
  }
  CountingVfs(const CountingVfs&) = delete;
  CountingVfs& operator=(const CountingVfs&) = delete;

  uint64_t bytesRead(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto found = m_Bytes.find(key(path));
    return found == m_Bytes.end() ? 0 : found->second;
  }

 private:
  struct File {
    sqlite3_file base;
    std::string path;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
  static std::string key(const std::string& path) {
    std::error_code ec;
    return fs::weakly_canonical(path, ec).string();
  }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    std::memset(static_cast<void*>(file), 0, sizeof(File));
    sqlite3_vfs* realVfs = s_This->m_Real;
    const int rc = realVfs->xOpen(realVfs, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK || !file->real()->pMethods) return rc;
    new (&file->path) std::string(name ? key(name) : std::string());
    file->base.pMethods = &s_This->m_Methods;
    return rc;
  }

  static inline CountingVfs* s_This = nullptr;
  sqlite3_vfs* m_Real = nullptr;
  sqlite3_vfs m_Vfs{};
  sqlite3_io_methods m_Methods{};
  std::mutex m_Lock;
  std::map<std::string, uint64_t> m_Bytes;
};

// Some 2 MB of rows, so that a whole file is far more than its outline.
constexpr char kFiller[] =
    "CREATE TABLE Filler (b BLOB);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
    "INSERT INTO Filler SELECT randomblob(4000) FROM n;";

// Overwrites the middle of the last page of a file (a leaf of the filler
// table): only a check of every page finds it.
void damageLastPage(const std::string& path) {
  const auto size = fs::file_size(path);
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(size - 4096 + 8));
  const std::string junk(64, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace

TEST_F(CatalogueTest, FirstStartCopiesTheBundleCatalogue) {
  ASSERT_FALSE(fs::exists(workingCopy()));
  db();
  ASSERT_TRUE(fs::exists(workingCopy()));
  EXPECT_EQ(version(workingCopy()), "1");
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
  EXPECT_FALSE(fs::exists(workingCopy() + ".incoming"));
}

TEST_F(CatalogueTest, ACopyOfTheSameOrALaterVersionIsKept) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}});
  for (int bundleVersion : {1, 0}) {
    cattest::resetCatalogueSingletons();
    writeBundleCatalogue(bundleVersion);
    db();
    EXPECT_EQ(version(workingCopy()), "1") << bundleVersion;
    EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224"), "1");
  }
}

TEST_F(CatalogueTest, ANewerBundleCatalogueReplacesTheCopyKeepingTheUsersAttributes) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"locked", 1}, {"bestname", "M31"}});
  db().setAttributes(10300, ObjectRecord{{"viewed", 1}});
  cattest::resetCatalogueSingletons();

  writeBundleCatalogue(2, "INSERT INTO DSO (uuid, bestname, datatype) VALUES (10500, 'NGC 500', 1);");
  db();
  const std::string path = workingCopy();
  EXPECT_EQ(version(path), "2");
  EXPECT_EQ(cattest::scalar(path, "SELECT bestname FROM DSO WHERE uuid = 10500"), "NGC 500");
  EXPECT_EQ(cattest::scalar(path, "SELECT count(*) FROM \"attributed objects\""), "2");
  EXPECT_EQ(cattest::scalar(path, "SELECT favorite || locked || bestname FROM \"attributed objects\" WHERE uuid=10224"),
            "11M31");
  EXPECT_EQ(cattest::scalar(path, "SELECT viewed FROM \"attributed objects\" WHERE uuid=10300"), "1");
  EXPECT_TRUE(setAsideCopies(path).empty());
}

// The working copy keeps a write-ahead log. A copy whose last writes are
// still only in its log (the program stopped before folding it back) is
// updated with those writes carried over.
TEST_F(CatalogueTest, AnUpdateCarriesWritesStillInTheLog) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"bestname", "M31"}});
  const std::string path = workingCopy();
  const std::string saved = ovtest::makeTempDir("stopped") + "/copy.sql";
  {
    // Another connection keeps the log from being folded back while the
    // files are taken as a stopped program leaves them.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM DSO", nullptr, nullptr, nullptr), SQLITE_OK);
    db().setAttributes(10300, ObjectRecord{{"viewed", 1}});
    ASSERT_TRUE(fs::exists(path + "-wal"));
    fs::copy_file(path, saved);
    fs::copy_file(path + "-wal", saved + "-wal");
    cattest::resetCatalogueSingletons();
    sqlite3_close(other);
  }
  fs::copy_file(saved, path, fs::copy_options::overwrite_existing);
  fs::copy_file(saved + "-wal", path + "-wal", fs::copy_options::overwrite_existing);

  writeBundleCatalogue(2, "INSERT INTO DSO (uuid, bestname, datatype) VALUES (10500, 'NGC 500', 1);");
  db();
  EXPECT_EQ(version(path), "2");
  EXPECT_EQ(cattest::scalar(path, "SELECT viewed FROM \"attributed objects\" WHERE uuid=10300"), "1");
  EXPECT_EQ(cattest::scalar(path, "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224"), "1");
  EXPECT_EQ(cattest::scalar(path, "PRAGMA quick_check"), "ok");
  EXPECT_EQ(cattest::scalar(path, "SELECT bestname FROM DSO WHERE uuid = 10500"), "NGC 500");
}

TEST_F(CatalogueTest, AnOldCopyWhoseAttributesCannotBeCarriedIsKept) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}});
  cattest::resetCatalogueSingletons();
  // An attribute table of another shape: the rows cannot move, so nothing moves.
  cattest::execSQL(workingCopy(),
                   "ALTER TABLE \"attributed objects\" RENAME TO old_attrs;"
                   "CREATE TABLE \"attributed objects\" (uuid INTEGER UNIQUE, favorite INTEGER);"
                   "INSERT INTO \"attributed objects\" VALUES (10224, 1);");
  writeBundleCatalogue(2);
  db();
  EXPECT_EQ(version(workingCopy()), "1");
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224"), "1");
  EXPECT_FALSE(fs::exists(workingCopy() + ".incoming"));
}

TEST_F(CatalogueTest, ADamagedCopyIsSetAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"not a database", [](const std::string& p) { ov::AtomicFile::write(p, std::string(4096, 'x')); }},
      {"empty file", [](const std::string& p) { ov::AtomicFile::write(p, std::string()); }},
      {"truncated",
       [](const std::string& p) {
         auto bytes = ov::AtomicFile::read(p);
         ov::AtomicFile::write(p, bytes->data(), bytes->size() / 3);
       }},
      {"no attribute table", [](const std::string& p) { cattest::execSQL(p, "DROP TABLE \"attributed objects\""); }},
  };
  // After a clean exit the start checks only the copy's outline; after a
  // crash, the whole copy. Either finds these.
  for (const bool clean : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (clean ? ", after a clean exit" : ", after a crash"));
      cattest::resetCatalogueSingletons();
      for (const fs::path& old : setAsideCopies(workingCopy())) fs::remove(old);
      db();
      if (clean) db().endRun();
      EXPECT_EQ(fs::exists(db().inUseMarkerPath()), !clean);
      cattest::resetCatalogueSingletons();
      c.damage(workingCopy());
      const auto damagedBytes = ov::AtomicFile::read(workingCopy());
      OVStoreNotice::resetForTesting();
      m_StoreNotices.clear();

      db();
      EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
      auto aside = setAsideCopies(workingCopy());
      ASSERT_EQ(aside.size(), 1u);
      ASSERT_EQ(m_StoreNotices.size(), 1u) << "the user is told once";
      EXPECT_NE(m_StoreNotices[0].find(aside[0].filename().string()), std::string::npos) << m_StoreNotices[0];
      // Nothing of the damaged file is lost.
      EXPECT_EQ(ov::AtomicFile::read(aside[0].string()), damagedBytes);
    }
}

// Another instance of the program has the copy open (it holds the copy's
// lock shared): a start neither rebuilds the copy from a newer bundle nor
// sets a damaged one aside under it. The next start that has the copy to
// itself does, and leaves no half-made copy beside it.
TEST_F(CatalogueTest, ACopyAnotherInstanceHasOpenStaysAsItIs) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"bestname", "M31"}});
  cattest::resetCatalogueSingletons();
  writeBundleCatalogue(2);
  const std::string favourite = "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224";
  {
    ov::FileLock otherInstance(workingCopy(), ov::FileLock::Mode::Shared);
    ASSERT_TRUE(otherInstance.held());
    db();
    EXPECT_EQ(version(workingCopy()), "1") << "not rebuilt under the other instance";
    EXPECT_EQ(cattest::scalar(workingCopy(), favourite), "1");
    cattest::resetCatalogueSingletons();
  }
  db();
  EXPECT_EQ(version(workingCopy()), "2") << "rebuilt at the next start alone";
  EXPECT_EQ(cattest::scalar(workingCopy(), favourite), "1");
  cattest::resetCatalogueSingletons();

  ov::AtomicFile::write(workingCopy(), std::string(4096, 'x'));
  {
    ov::FileLock otherInstance(workingCopy(), ov::FileLock::Mode::Shared);
    db();
    EXPECT_TRUE(setAsideCopies(workingCopy()).empty());
    EXPECT_EQ(ov::AtomicFile::read(workingCopy()), std::vector<uint8_t>(4096, 'x'));
    cattest::resetCatalogueSingletons();
  }
  db();
  EXPECT_EQ(setAsideCopies(workingCopy()).size(), 1u);
  EXPECT_EQ(version(workingCopy()), "2");
  for (const auto& e : fs::directory_iterator(fs::path(workingCopy()).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".incoming"), std::string::npos) << e.path();
}

// Another instance holds the copy's lock alone and never lets it go (stopped
// or hung while it made, checked or updated the copy; a lock taken through
// another open file of this process stands for it, and it never touches the
// lock file as an instance at work does). A start waits seconds, not
// minutes, then runs on a copy in memory of the file, says so once, and
// neither updates nor touches the copy under the other holder (before, it
// waited two minutes and then acted as the copy's only user). Once the
// holder is gone, the next start updates the copy and keeps the favourite.
// An instance that holds the lock alone while it works is waited for.
TEST_F(CatalogueTest, ACopyHeldAloneByAnInstanceThatDoesNotAnswerIsLeftAsItIs) {
  const std::string favourite = "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224";
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"bestname", "M31"}});
  cattest::resetCatalogueSingletons();
  writeBundleCatalogue(2);
  const auto before = ov::AtomicFile::read(workingCopy());
  ASSERT_TRUE(before);
  {
    ov::FileLock stopped(workingCopy(), ov::FileLock::Mode::Exclusive, 0.0);
    ASSERT_TRUE(stopped.held());
    m_StoreNotices.clear();
    const auto start = std::chrono::steady_clock::now();
    db();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Generous for a loaded machine: the wait is a few seconds (it was 120).
    EXPECT_LT(waited, 60.0);
    ASSERT_EQ(m_StoreNotices.size(), 1u);
    EXPECT_NE(m_StoreNotices[0].find("cannot be used now"), std::string::npos) << m_StoreNotices[0];
    EXPECT_NE(m_StoreNotices[0].find("another instance"), std::string::npos) << m_StoreNotices[0];
    auto rows = db().loadDataFromDB(favourite);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(ov::getInt(rows->front(), "favorite").value_or(0), 1) << "the run shows what the copy holds";
    cattest::resetCatalogueSingletons();
    EXPECT_EQ(ov::AtomicFile::read(workingCopy()), before) << "the copy is not touched";
    EXPECT_EQ(version(workingCopy()), "1");
  }
  db();
  EXPECT_EQ(version(workingCopy()), "2") << "updated at the next start, with the copy to itself";
  EXPECT_EQ(cattest::scalar(workingCopy(), favourite), "1");
  cattest::resetCatalogueSingletons();

  // A holder at work touches the lock file while it holds the lock alone:
  // for longer than a stopped one is waited for, then it lets go.
  m_StoreNotices.clear();
  std::atomic<bool> holding{false};
  std::thread atWork([&] {
    ov::FileLock working(workingCopy(), ov::FileLock::Mode::Exclusive, 0.0);
    holding = true;
    for (int beat = 0; beat < 30; ++beat) {
      ::utimensat(AT_FDCWD, ov::FileLock::lockPathFor(workingCopy()).c_str(), nullptr, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  db();
  atWork.join();
  EXPECT_TRUE(m_StoreNotices.empty()) << m_StoreNotices.front();
  db().setAttributes(10300, ObjectRecord{{"favorite", 1}});
  cattest::resetCatalogueSingletons();
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT favorite FROM \"attributed objects\" WHERE uuid=10300"), "1")
      << "the run used the file";
}

// The built-in catalogue is checked before it replaces anything: a missing
// or damaged one stops the program naming the file, the working copy as it
// was and nothing set aside (before, a damaged one was copied over the
// working copy and set aside again at every start).
TEST_F(CatalogueTest, ADamagedBuiltInCatalogueStopsBeforeReplacingAnything) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}});
  cattest::resetCatalogueSingletons();
  const auto before = ov::AtomicFile::read(workingCopy());
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"not a database", [](const std::string& p) { ov::AtomicFile::write(p, std::string(4096, 'x')); },
       "the built-in catalogue is not a database"},
      {"truncated",
       [](const std::string& p) {
         auto bytes = ov::AtomicFile::read(p);
         ov::AtomicFile::write(p, bytes->data(), bytes->size() / 3);
       },
       "the built-in catalogue (fails its check|is not a database)"},
      {"no attribute table", [](const std::string& p) { cattest::execSQL(p, "DROP TABLE \"attributed objects\""); },
       "the built-in catalogue has no attribute table"},
  };
  // Forked without a fresh start, so the files the child sees are these.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBundleCatalogue(2);
    c.damage(bundleCatalogue());
    EXPECT_EXIT(db(), ::testing::ExitedWithCode(1),
                std::string(OVDatabaseManager::kCatalogueFilename) + ".*" + c.message);
    EXPECT_EQ(ov::AtomicFile::read(workingCopy()), before);
    EXPECT_TRUE(setAsideCopies(workingCopy()).empty());
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
}

TEST_F(CatalogueTest, NoJournalOfADamagedCopyStaysBesideTheNewOne) {
  db();
  cattest::resetCatalogueSingletons();
  ov::AtomicFile::write(workingCopy(), std::string(4096, 'x'));
  ov::AtomicFile::write(workingCopy() + "-journal", std::string(2048, 'j'));
  db();
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
  EXPECT_FALSE(fs::exists(workingCopy() + "-journal"));
  EXPECT_FALSE(setAsideCopies(workingCopy()).empty());
}

TEST_F(CatalogueTest, ACopyLeftInTheMiddleOfAWriteIsRolledBackNotReplaced) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}});
  cattest::resetCatalogueSingletons();
  // A writer that stopped before its commit leaves a hot journal beside changed pages.
  const std::string crashed = ovtest::makeTempDir("crash") + "/copy.sql";
  fs::copy_file(workingCopy(), crashed);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(crashed.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA cache_size=1; BEGIN; DELETE FROM DSO; "
                         "UPDATE \"attributed objects\" SET favorite = 0;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Take the files as a crash would leave them, before the transaction ends
  // (the working copy keeps a write-ahead log; a rollback journal is
  // recovered the same way).
  const std::string log = fs::exists(crashed + "-wal") ? "-wal" : "-journal";
  ASSERT_TRUE(fs::exists(crashed + log));
  fs::copy_file(crashed, workingCopy(), fs::copy_options::overwrite_existing);
  fs::copy_file(crashed + log, workingCopy() + log, fs::copy_options::overwrite_existing);
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);

  db();
  EXPECT_TRUE(setAsideCopies(workingCopy()).empty());
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
  EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT favorite FROM \"attributed objects\" WHERE uuid=10224"), "1");
}

TEST_F(CatalogueTest, AMissingBundleCatalogueStopsTheProgram) {
  std::remove(bundleCatalogue().c_str());
  EXPECT_EXIT(OVDatabaseManager::getObject(), ::testing::ExitedWithCode(1),
              std::string(OVDatabaseManager::kCatalogueFilename) + ": the built-in catalogue is missing");
}

// A clean exit removes the copy's marker, and the next start reads only a
// few pages of the copy and of the built-in catalogue (their versions,
// schema and attribute table). A start after a crash (the marker left)
// reads the whole copy.
TEST_F(CatalogueTest, OnlyAStartAfterACrashReadsTheWholeCopy) {
  writeBundleCatalogue(1, kFiller);
  db();
  const std::string marker = db().inUseMarkerPath();
  EXPECT_TRUE(fs::exists(marker)) << "in use";
  struct Case {
    const char* name;
    bool cleanExit;
    bool readsWhole;
  };
  // Connections made through it end before it does.
  std::optional<CountingVfs> counting;
  for (const Case& c : {Case{"after a clean exit", true, false}, Case{"after a crash", false, true}}) {
    SCOPED_TRACE(c.name);
    if (c.cleanExit) db().endRun();
    EXPECT_EQ(fs::exists(marker), !c.cleanExit);
    cattest::resetCatalogueSingletons();
    const uint64_t copySize = fs::file_size(workingCopy());
    ASSERT_GT(copySize, 2'000'000u);
    counting.reset();
    counting.emplace();
    db();
    EXPECT_TRUE(fs::exists(marker)) << "in use again";
    const uint64_t copyRead = counting->bytesRead(workingCopy());
    const uint64_t bundleRead = counting->bytesRead(bundleCatalogue());
    if (c.readsWhole)
      EXPECT_GE(copyRead, copySize * 9 / 10);
    else
      EXPECT_LT(copyRead, 64'000u) << "of " << copySize;
    EXPECT_LT(bundleRead, 64'000u) << "of " << fs::file_size(bundleCatalogue());
    EXPECT_GT(copyRead, 0u) << "the count sees the copy";
  }
  cattest::resetCatalogueSingletons();
}

// A page damaged inside the copy (its outline is sound) is set aside at the
// start after a crash. After a clean exit the start does not find it, the
// check after the first frame does: the marker stays, and the next start
// sets the copy aside and tells the user once.
TEST_F(CatalogueTest, ADamagedPageIsSetAsideAtOnceAfterACrashAndAtTheNextStartAfterACleanExit) {
  writeBundleCatalogue(1, kFiller);
  for (const bool clean : {false, true}) {
    SCOPED_TRACE(clean ? "after a clean exit" : "after a crash");
    cattest::resetCatalogueSingletons();
    for (const fs::path& old : setAsideCopies(workingCopy())) fs::remove(old);
    db().setAttributes(10224, ObjectRecord{{"favorite", 1}});
    if (clean) db().endRun();
    cattest::resetCatalogueSingletons();
    damageLastPage(workingCopy());
    ASSERT_NE(cattest::scalar(workingCopy(), "PRAGMA quick_check(1)"), "ok");
    OVStoreNotice::resetForTesting();
    m_StoreNotices.clear();

    db();
    if (clean) {
      EXPECT_TRUE(setAsideCopies(workingCopy()).empty()) << "its outline is sound";
      db().checkThroughInBackground(0);
      db().waitForCheckForTesting();
      db().endRun();
      EXPECT_TRUE(fs::exists(db().inUseMarkerPath())) << "kept for the next start";
      cattest::resetCatalogueSingletons();
      db();
    }
    EXPECT_EQ(setAsideCopies(workingCopy()).size(), 1u);
    EXPECT_EQ(m_StoreNotices.size(), 1u);
    EXPECT_EQ(cattest::scalar(workingCopy(), "PRAGMA quick_check(1)"), "ok");
    EXPECT_EQ(cattest::scalar(workingCopy(), "SELECT count(*) FROM DSO"), "3");
  }
}

// A check still under way when the run ends is stopped; the run still ends
// cleanly.
TEST_F(CatalogueTest, TheEndOfARunStopsTheCheckAndRemovesTheMarker) {
  writeBundleCatalogue(1, kFiller);
  db().endRun();
  cattest::resetCatalogueSingletons();
  db().checkThroughInBackground();
  db().endRun();
  EXPECT_FALSE(fs::exists(db().inUseMarkerPath()));
  EXPECT_EQ(
      db().loadDataFromDB("SELECT bestname FROM DSO WHERE uuid = 10224").value_or(OVDatabaseManager::Rows{}).size(), 1u)
      << "the manager still answers";
}
