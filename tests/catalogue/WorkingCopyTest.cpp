// The working copy of the catalogue in the documents folder: made on first
// start, kept while the bundle's catalogue is not newer, rebuilt from a newer
// one with the user's attribute rows carried over, and set aside when damaged.

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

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
  cattest::execSQL(workingCopy(), "ALTER TABLE \"attributed objects\" RENAME TO old_attrs;"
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
      {"truncated", [](const std::string& p) {
         auto bytes = ov::AtomicFile::read(p);
         ov::AtomicFile::write(p, bytes->data(), bytes->size() / 3);
       }},
      {"no attribute table", [](const std::string& p) { cattest::execSQL(p, "DROP TABLE \"attributed objects\""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cattest::resetCatalogueSingletons();
    for (const fs::path& old : setAsideCopies(workingCopy())) fs::remove(old);
    db();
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
      {"truncated", [](const std::string& p) {
         auto bytes = ov::AtomicFile::read(p);
         ov::AtomicFile::write(p, bytes->data(), bytes->size() / 3);
       }, "the built-in catalogue (fails its check|is not a database)"},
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
  ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size=1; BEGIN; DELETE FROM DSO; "
                                 "UPDATE \"attributed objects\" SET favorite = 0;", nullptr, nullptr, nullptr),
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
