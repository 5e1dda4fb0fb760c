/*
 * Applies writes and removals to the kv table at once, inside the transaction runReadWrite has
 * begun, and records them in m_Written for later reads and in m_Changes for the notification. The
 * extensions are told after each change. The first failure sets m_Failed, after which further
 * writes do nothing and runReadWrite rolls back.
 */
#include "platform/cloud/ReadWriteTransaction.h"

#include "platform/cloud/KeyValueDatabase.h"
#include "platform/cloud/SqliteStmt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace ov::cloud {

namespace {

using Where = std::pair<std::string, std::string>;  // collection, key

}  // namespace

void ReadWriteTransaction::keepUndecodable(const std::string& key, const std::string& collection) {
  if (!m_Db.m_Undecodable.count(Where{collection, key})) return;
  // Copies the row as it still stands, so the callers do this before they replace or delete it.
  SqliteStmt keep(sqlite(),
                  "INSERT INTO kept_undecodable (collection, key, data, kept_at) "
                  "SELECT collection, key, data, ?3 FROM kv WHERE collection = ?1 AND key = ?2");
  keep.bind(1, collection).bind(2, key).bindReal(3, Clock::current().wallTime());
  if (keep.run())
    OV_LOG_WARN("store: the undecodable bytes of %s in %s are kept in kept_undecodable", key.c_str(),
                collection.c_str());
  m_Db.m_Undecodable.erase(Where{collection, key});
}

void ReadWriteTransaction::setObject(ObjectPtr object, const std::string& key, const std::string& collection) {
  if (!object) return removeObject(key, collection);
  if (m_Failed) return;
  const auto& hooks = m_Db.m_Hooks;
  if (hooks.preSanitizer) hooks.preSanitizer(collection, key, *object);
  // Made between the two sanitizers: what the pre-sanitizer changes is stored, what the
  // post-sanitizer changes is not in the row.
  auto bytes = hooks.serializer(collection, key, *object);
  if (!bytes) {
    OV_LOG_ERROR("store: the object for %s in %s cannot be stored", key.c_str(), collection.c_str());
    return fail();
  }
  keepUndecodable(key, collection);
  SqliteStmt s(sqlite(), "INSERT OR REPLACE INTO kv (collection, key, data) VALUES (?1, ?2, ?3)");
  s.bind(1, collection).bind(2, key).bindBlob(3, bytes->data(), bytes->size());
  if (!s.run()) {
    OV_LOG_ERROR("store: cannot write %s in %s: %s", key.c_str(), collection.c_str(), sqlite3_errmsg(sqlite()));
    return fail();
  }
  // Recorded before the extensions run, so one that reads the key gets the new object.
  m_Written[Where{collection, key}] = object;
  m_Changes.push_back(Dict{{"collection", collection}, {"key", key}, {"removed", false}});
  for (auto& [name, ext] : m_Db.m_Extensions) ext->didSetObject(*this, collection, key, *object);
  if (hooks.postSanitizer) hooks.postSanitizer(collection, key, *object);
}

void ReadWriteTransaction::removeObject(const std::string& key, const std::string& collection) {
  if (m_Failed) return;
  keepUndecodable(key, collection);
  SqliteStmt s(sqlite(), "DELETE FROM kv WHERE collection = ?1 AND key = ?2");
  s.bind(1, collection).bind(2, key);
  if (!s.run()) {
    OV_LOG_ERROR("store: cannot remove %s in %s: %s", key.c_str(), collection.c_str(), sqlite3_errmsg(sqlite()));
    return fail();
  }
  // Without a deleted row nothing is recorded and no extension is told. A key set and then removed
  // in one transaction does have a row, so it leaves two changes and a nullptr in m_Written. The
  // count is read before the extensions run, as their statements could change it.
  if (sqlite3_changes(sqlite()) == 0) return;
  m_Written[Where{collection, key}] = nullptr;
  m_Changes.push_back(Dict{{"collection", collection}, {"key", key}, {"removed", true}});
  for (auto& [name, ext] : m_Db.m_Extensions) ext->didRemoveObject(*this, collection, key);
}

}  // namespace ov::cloud
