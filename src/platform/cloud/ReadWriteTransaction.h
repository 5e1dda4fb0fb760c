#pragma once
// A read and write of the key-value database (KeyValueDatabase.h): commits as
// a whole or not at all.

#include <string>

#include "platform/cloud/ReadTransaction.h"
#include "platform/foundation/Value.h"

namespace ov::cloud {

class ReadWriteTransaction final : public ReadTransaction {
 public:
  // Stores the object under the key, replacing what was there. The
  // pre-sanitizer runs first, then the extensions see the write, then the
  // post-sanitizer.
  void setObject(ObjectPtr object, const std::string& key, const std::string& collection);
  void removeObject(const std::string& key, const std::string& collection);
  // Something went wrong (logged): the transaction rolls back.
  void fail() { m_Failed = true; }
  bool failed() const { return m_Failed; }

 private:
  friend class KeyValueDatabase;
  explicit ReadWriteTransaction(KeyValueDatabase& db) : ReadTransaction(db) {}
  void keepUndecodable(const std::string& key, const std::string& collection);
  bool m_Failed = false;
  Array m_Changes;
};

}  // namespace ov::cloud
