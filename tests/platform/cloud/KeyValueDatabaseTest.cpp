/*
 * Runs a key-value store against a real SQLite file in a temporary directory and checks hook
 * order, instance sharing, rollback, change announcements, queued transactions and recovery from
 * files it cannot use. The hooks and the extension append to one global trace, so a test can
 * compare the whole sequence of a write at once. Where a test looks behind the store, it opens the
 * same file with plain SQLite, either before the store exists or after an inner block has closed
 * it, and once more at the end to read what was kept. Objects are property-list dictionaries,
 * which makes a reloaded copy comparable by content.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestSupport.h"

using namespace ov::cloud;

namespace {

// What the hooks did, in order.
std::vector<std::string> g_Trace;
// Needed because asynchronous transactions can call the hooks away from the test's thread. The one
// comparison of g_Trace comes after readWrite has returned.
std::mutex g_TraceLock;
void trace(std::string s) {
  std::lock_guard<std::mutex> lock(g_TraceLock);
  g_Trace.push_back(std::move(s));
}

// Only fields are serialized. The frozen flag lives in memory, so the deserializer has to set it
// again on a loaded note.
struct Note final : StoreObject {
  explicit Note(ov::Dict f = {}) : fields(std::move(f)) {}
  ov::Dict fields;
  bool frozen = false;
};

KeyValueHooks noteHooks() {
  KeyValueHooks h;
  h.serializer = [](const std::string&, const std::string& key, const StoreObject& o) -> std::optional<std::string> {
    trace("serialize " + key);
    // An object of another type gives no bytes at all, rather than the bytes of an empty note.
    auto* note = dynamic_cast<const Note*>(&o);
    if (!note) return std::nullopt;
    return ov::PropertyList::serialize(note->fields, ov::PropertyList::Format::Binary);
  };
  h.deserializer = [](const std::string&, const std::string&, const ov::Data& bytes) -> ObjectPtr {
    auto v = ov::PropertyList::parse(bytes.data(), bytes.size());
    // Bytes that do not parse, or whose root is not a dictionary, become a null object. The damage
    // test relies on this to make a row undecodable.
    if (!v || !v->isDict()) return nullptr;
    auto note = std::make_shared<Note>(*v->dict());
    note->frozen = true;
    return note;
  };
  h.preSanitizer = [](const std::string&, const std::string& key, StoreObject& o) {
    trace("pre " + key);
    // The cast is unchecked, so everything stored through these hooks must be a Note. The flag is
    // set on the caller's own instance, which is also the one stored.
    static_cast<Note&>(o).frozen = true;
  };
  h.postSanitizer = [](const std::string&, const std::string& key, StoreObject&) { trace("post " + key); };
  return h;
}

// Writes into the trace whether the object was already frozen when the extension saw it, which
// shows that the pre-sanitizer had acted on this very instance and not merely been called.
struct Watcher final : KeyValueExtension {
  bool setUp(ReadWriteTransaction&) override { return true; }
  void didSetObject(ReadWriteTransaction&, const std::string&, const std::string& key, StoreObject& o) override {
    trace("extension " + key + (static_cast<Note&>(o).frozen ? " frozen" : " mutable"));
  }
  void didCommit() override { trace("commit"); }
  void didRollback() override { trace("rollback"); }
};

class KeyValueDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trace is global and outlives each test, so entries of an earlier one would otherwise
    // show up in the comparison.
    g_Trace.clear();
    m_Path = ovtest::makeTempDir("kv") + "/UserInfo.sqlite";
  }
  std::string m_Path;
};

// Filled only while captureLog is the log sink. The damage test empties it before installing the
// sink and counts after removing it.
std::vector<std::string> logged;
void captureLog(ov::LogLevel, const std::string& line) { logged.push_back(line); }

}  // namespace

// A write runs the pre-sanitizer, then the extensions, then the
// post-sanitizer; connections share the stored instance; a new database on
// the file decodes it again.
TEST_F(KeyValueDatabaseTest, HooksRunInOrderAndStoredObjectsAreShared) {
  // Declared outside the block so that it outlives the first database and can be compared with the
  // copy read back later.
  auto note = std::make_shared<Note>(ov::Dict{{"m_Favorite", 1}});
  {
    KeyValueDatabase db(m_Path, noteHooks());
    ASSERT_TRUE(db.registerExtension(std::make_shared<Watcher>(), "watch"));
    KeyValueConnection& a = db.newConnection("a");
    KeyValueConnection& b = db.newConnection("b");
    EXPECT_TRUE(a.readWrite([&](ReadWriteTransaction& tx) { tx.setObject(note, "ATTR1", "AttributedObject"); }));
    // Serializing comes after the pre-sanitizer, so the bytes are those of the sanitized object,
    // and the commit is reported only after the post-sanitizer.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"pre ATTR1", "serialize ATTR1", "extension ATTR1 frozen", "post ATTR1",
                                                 "commit"}));
    b.read([&](ReadTransaction& tx) {
      // Compares pointers, not contents: the second connection must hand out the same instance.
      EXPECT_EQ(tx.object("ATTR1", "AttributedObject"), note);
      EXPECT_EQ(tx.keys("AttributedObject"), std::vector<std::string>{"ATTR1"});
      EXPECT_EQ(tx.keyCount("AttributedObject"), 1u);
      EXPECT_EQ(tx.collections(), std::vector<std::string>{"AttributedObject"});
      EXPECT_FALSE(tx.hasObject("ATTR2", "AttributedObject"));
    });
  }
  KeyValueDatabase again(m_Path, noteHooks());
  again.newConnection("c").read([&](ReadTransaction& tx) {
    auto back = std::dynamic_pointer_cast<Note>(tx.object("ATTR1", "AttributedObject"));
    ASSERT_TRUE(back);
    // A different pointer with equal fields shows that the object was rebuilt from the file.
    EXPECT_NE(back, note);
    EXPECT_EQ(back->fields, note->fields);
  });
}

// A transaction that fails (or throws) leaves nothing behind and announces
// nothing; one that commits is announced with what it changed, and the
// long-lived snapshot collects every announcement since it last moved.
TEST_F(KeyValueDatabaseTest, RollbacksLeaveNothingCommitsAreAnnounced) {
  KeyValueDatabase db(m_Path, noteHooks());
  std::vector<ov::Value> heard;
  db.setModifiedHandler([&](const ov::Value& n) { heard.push_back(n); });
  KeyValueConnection& ui = db.newConnection("ui");
  KeyValueConnection& bg = db.newConnection("bg");
  // The snapshot has to start before the writes, since the later calls return what was announced
  // after it.
  ui.beginLongLivedReadTransaction();

  // The two ways to abandon a write differ for the caller: fail() makes readWrite return false,
  // while an exception is rolled back and then passed on.
  EXPECT_FALSE(bg.readWrite([](ReadWriteTransaction& tx) {
    tx.setObject(std::make_shared<Note>(), "A", "c");
    tx.fail();
  }));
  EXPECT_THROW(bg.readWrite([](ReadWriteTransaction& tx) {
    tx.setObject(std::make_shared<Note>(), "B", "c");
    throw std::runtime_error("writer broke");
  }),
               std::runtime_error);
  bg.read([](ReadTransaction& tx) { EXPECT_EQ(tx.keyCount("c"), 0u); });
  EXPECT_TRUE(heard.empty());

  bg.readWrite([](ReadWriteTransaction& tx) { tx.setObject(std::make_shared<Note>(), "A", "c"); });
  bg.readWrite([](ReadWriteTransaction& tx) {
    tx.removeObject("A", "c");
    tx.removeObject("missing", "c");
  });
  ASSERT_EQ(heard.size(), 2u);
  // heard[0] belongs to the commit that set A and heard[1] to the one that removed it, so only the
  // latter is examined.
  const ov::Array& changes = *ov::find(*heard[1].dict(), "changes")->array();
  ASSERT_EQ(changes.size(), 1u) << "removing a missing key changes nothing";
  EXPECT_EQ(changes[0], (ov::Value(ov::Dict{{"collection", "c"}, {"key", "A"}, {"removed", true}})));
  // The first call returns both commits and moves the snapshot forward, which is why the second
  // returns nothing.
  EXPECT_EQ(ui.beginLongLivedReadTransaction().size(), 2u);
  EXPECT_TRUE(ui.beginLongLivedReadTransaction().empty());
}

TEST_F(KeyValueDatabaseTest, AsyncTransactionsRunOnTheConnectionsQueue) {
  KeyValueDatabase db(m_Path, noteHooks());
  KeyValueConnection& bg = db.newConnection("bg");
  // Carries the outcome and the thread of the completion handler back to the test; get() blocks
  // until the handler has run.
  std::promise<std::pair<bool, std::thread::id>> done;
  auto result = done.get_future();
  bg.asyncReadWrite([](ReadWriteTransaction& tx) { tx.setObject(std::make_shared<Note>(), "A", "c"); },
                    [&](bool committed) {
                      done.set_value({committed, std::this_thread::get_id()});
                    });
  auto [committed, thread] = result.get();
  EXPECT_TRUE(committed);
  EXPECT_NE(thread, std::this_thread::get_id());
  bg.queue().drain();
  bool seen = false;
  bg.asyncRead([&](ReadTransaction& tx) { seen = tx.hasObject("A", "c"); });
  // The read writes to a local by reference, so the queue must be empty before that local is
  // checked or goes out of scope.
  bg.queue().drain();
  EXPECT_TRUE(seen);
}

// A file that is not a database is kept aside and replaced; an object that
// does not decode reads as absent, is logged once, and its bytes survive
// being overwritten.
TEST_F(KeyValueDatabaseTest, DamageIsSetAsideAndUndecodableObjectsAreKept) {
  { std::ofstream(m_Path) << "this is not a database at all, but it is long enough to look like a header....."; }
  {
    KeyValueDatabase db(m_Path, noteHooks());
    ASSERT_FALSE(db.setAsidePath().empty());
    EXPECT_TRUE(std::filesystem::exists(db.setAsidePath()));
    db.newConnection("bg").readWrite([](ReadWriteTransaction& tx) {
      tx.setObject(std::make_shared<Note>(ov::Dict{{"a", 1}}), "A", "c");
      tx.setObject(std::make_shared<Note>(ov::Dict{{"b", 2}}), "B", "c");
    });
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(m_Path.c_str(), &raw), SQLITE_OK);
  // Spoils A alone; B stays readable as the control.
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE kv SET data = x'DEADBEEF' WHERE key = 'A'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  logged.clear();
  ov::setLogSink(captureLog);
  KeyValueDatabase db(m_Path, noteHooks());
  // One undecodable row is not damage to the file, so nothing is set aside this time.
  EXPECT_TRUE(db.setAsidePath().empty());
  KeyValueConnection& bg = db.newConnection("bg");
  bg.read([](ReadTransaction& tx) {
    // Read twice on purpose, to show that the second failure is not logged again.
    EXPECT_EQ(tx.object("A", "c"), nullptr);
    EXPECT_EQ(tx.object("A", "c"), nullptr);
    EXPECT_NE(tx.object("B", "c"), nullptr);
    // The key is still listed although its object reads as null.
    EXPECT_EQ(tx.keys("c"), (std::vector<std::string>{"A", "B"}));
  });
  // Overwriting A is what moves its old bytes to kept_undecodable, where the query below finds
  // them.
  bg.readWrite([](ReadWriteTransaction& tx) { tx.setObject(std::make_shared<Note>(ov::Dict{{"a", 3}}), "A", "c"); });
  ov::setLogSink(nullptr);
  int reports = 0;
  for (const auto& line : logged) reports += line.find("does not decode") != std::string::npos;
  EXPECT_EQ(reports, 1);

  ASSERT_EQ(sqlite3_open(m_Path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT hex(data) FROM kept_undecodable WHERE key = 'A'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "DEADBEEF");
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

// A file whose tables have the names of ours but another shape (another
// program's, or edited by hand) is set aside whole, as damage is, and a new
// one is made: before, it passed the start checks and every write failed.
TEST_F(KeyValueDatabaseTest, TablesOfAnotherShapeAreSetAsideAndWritesWork) {
  // Each schema departs in one respect from what the store expects. The first three alter kv; the
  // last has only a kept_undecodable table.
  struct Case {
    const char* name;
    const char* schema;
  };
  const Case cases[] = {
      {"a kv column more",
       "CREATE TABLE kv (collection TEXT NOT NULL, key TEXT NOT NULL, data BLOB NOT NULL, owner TEXT NOT NULL,"
       " PRIMARY KEY (collection, key)) WITHOUT ROWID"},
      {"kv's data under another name",
       "CREATE TABLE kv (collection TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL,"
       " PRIMARY KEY (collection, key)) WITHOUT ROWID"},
      {"kv without its key", "CREATE TABLE kv (collection TEXT NOT NULL, key TEXT NOT NULL, data BLOB NOT NULL)"},
      {"kept_undecodable without its time",
       "CREATE TABLE kept_undecodable (collection TEXT NOT NULL, key TEXT NOT NULL, data BLOB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one path, so the database the previous round made must go first. On the
    // first round there is no file, and remove merely returns false.
    std::filesystem::remove(m_Path);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_Path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // Taken before the store opens the file, so the set-aside copy can be compared byte for byte.
    const auto before = ov::AtomicFile::read(m_Path);
    ASSERT_TRUE(before);

    KeyValueDatabase db(m_Path, noteHooks());
    EXPECT_EQ(db.opening(), KeyValueDatabase::Opening::SetAside);
    EXPECT_NE(db.openingProblem().find("shape"), std::string::npos) << db.openingProblem();
    ASSERT_FALSE(db.setAsidePath().empty());
    EXPECT_EQ(ov::AtomicFile::read(db.setAsidePath()), before) << "the file is kept as it was";
    KeyValueConnection& bg = db.newConnection("bg");
    EXPECT_TRUE(bg.readWrite([](ReadWriteTransaction& tx) {
      tx.setObject(std::make_shared<Note>(ov::Dict{{"m_Favorite", 1}}), "ATTR1", "AttributedObject");
    }));
    bg.read([](ReadTransaction& tx) { EXPECT_TRUE(tx.hasObject("ATTR1", "AttributedObject")); });
    std::filesystem::remove(db.setAsidePath());
  }
}
