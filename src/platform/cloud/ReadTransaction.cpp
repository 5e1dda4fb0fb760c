/*
 * Answers reads inside a transaction. A single key is looked up in m_Written first, so a
 * transaction sees its own writes and removals, and then in what the database holds; listings and
 * counts ask the kv table, which has those writes already because they run on the same SQLite
 * connection.
 */
#include "platform/cloud/ReadTransaction.h"

#include "platform/cloud/KeyValueDatabase.h"
#include "platform/cloud/SqliteStmt.h"

namespace ov::cloud {

namespace {

using Where = std::pair<std::string, std::string>;  // collection, key

}  // namespace

sqlite3* ReadTransaction::sqlite() const { return m_Db.m_Sqlite.get(); }

ObjectPtr ReadTransaction::object(const std::string& key, const std::string& collection) {
  auto w = m_Written.find(Where{collection, key});
  // A nullptr here is a removal; going on to load could bring back the cached object, which stays
  // until the commit.
  if (w != m_Written.end()) return w->second;
  return m_Db.load(key, collection);
}

bool ReadTransaction::hasObject(const std::string& key, const std::string& collection) {
  auto w = m_Written.find(Where{collection, key});
  if (w != m_Written.end()) return w->second != nullptr;
  // Only the row counts: an object that does not decode is present here, though object() answers
  // nullptr for it.
  SqliteStmt q(sqlite(), "SELECT 1 FROM kv WHERE collection = ?1 AND key = ?2");
  q.bind(1, collection).bind(2, key);
  return q.step() == SQLITE_ROW;
}

std::vector<std::string> ReadTransaction::keys(const std::string& collection) {
  std::vector<std::string> out;
  SqliteStmt q(sqlite(), "SELECT key FROM kv WHERE collection = ?1 ORDER BY key");
  q.bind(1, collection);
  while (q.step() == SQLITE_ROW) out.push_back(q.text(0));
  return out;
}

size_t ReadTransaction::keyCount(const std::string& collection) {
  SqliteStmt q(sqlite(), "SELECT count(*) FROM kv WHERE collection = ?1");
  q.bind(1, collection);
  return q.step() == SQLITE_ROW ? static_cast<size_t>(q.integer(0)) : 0;
}

std::vector<std::string> ReadTransaction::collections() {
  std::vector<std::string> out;
  SqliteStmt q(sqlite(), "SELECT DISTINCT collection FROM kv ORDER BY collection");
  while (q.step() == SQLITE_ROW) out.push_back(q.text(0));
  return out;
}

KeyValueExtension* ReadTransaction::extension(const std::string& name) { return m_Db.extension(name); }

}  // namespace ov::cloud
