#pragma once
// A read of the key-value database (KeyValueDatabase.h), made by its
// connections.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud/StoreObject.h"

struct sqlite3;

namespace ov::cloud {

class KeyValueDatabase;
class KeyValueExtension;

class ReadTransaction {
 public:
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

  ObjectPtr object(const std::string& key, const std::string& collection);
  bool hasObject(const std::string& key, const std::string& collection);
  std::vector<std::string> keys(const std::string& collection);
  size_t keyCount(const std::string& collection);
  std::vector<std::string> collections();
  // A registered extension, nullptr when there is none of that name.
  KeyValueExtension* extension(const std::string& name);

  // For extensions: the SQLite connection the transaction runs on.
  sqlite3* sqlite() const;
  KeyValueDatabase& database() { return m_Db; }

 protected:
  friend class KeyValueDatabase;
  explicit ReadTransaction(KeyValueDatabase& db) : m_Db(db) {}
  KeyValueDatabase& m_Db;
  // Objects written or removed in this transaction (removed: nullptr).
  std::map<std::pair<std::string, std::string>, ObjectPtr> m_Written;
};

}  // namespace ov::cloud
