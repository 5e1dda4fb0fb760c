#pragma once
// The user's key-value database: objects under string keys in named
// collections, kept in one SQLite file ("UserInfo.sqlite" for the program).
//
// The owner gives four hooks: the serializer and deserializer turn objects
// into bytes and back; the pre-sanitizer runs before an object is stored and
// the post-sanitizer after. Connections read and write in transactions, on
// the caller's thread or asynchronously on the connection's own queue; a
// read-write transaction commits as a whole or not at all. Extensions
// registered under a name watch every write and keep tables of their own in
// the same file, committed with the same transaction. After each commit the
// modification handler hears what changed, on the committing thread.
//
// The file is outside input. Only damage moves it aside ("<name>.damaged-<time>")
// for an empty one: SQLite calls it corrupt or not a database, or its quick
// check ran and failed. A file that cannot be used now (another process holds
// its lock beyond the busy timeout, permissions, I/O errors, or a folder, FIFO,
// device or loop of links at its name) is left as it is: the run works on a
// copy in memory of what could be read of it, and keeps nothing at the end.
// A stored object that does not decode reads as absent and is logged once,
// and its bytes are kept (in the table "kept_undecodable" when the key is
// written).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/cloud/KeyValueConnection.h"
#include "platform/cloud/ReadWriteTransaction.h"
#include "platform/cloud/SqliteDb.h"
#include "platform/cloud/StoreObject.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace ov::cloud {

struct KeyValueHooks {
  // The object's bytes; nothing when it cannot be stored.
  std::function<std::optional<std::string>(const std::string& collection, const std::string& key, const StoreObject&)>
      serializer;
  // The object of the bytes; nullptr when they do not decode.
  std::function<ObjectPtr(const std::string& collection, const std::string& key, const Data& bytes)> deserializer;
  std::function<void(const std::string& collection, const std::string& key, StoreObject&)> preSanitizer;
  std::function<void(const std::string& collection, const std::string& key, StoreObject&)> postSanitizer;
};

// Something that watches the writes of a database and keeps its own tables.
class KeyValueExtension {
 public:
  virtual ~KeyValueExtension() = default;
  // Makes its tables; false when it cannot.
  virtual bool setUp(ReadWriteTransaction& transaction) = 0;
  virtual void didSetObject(ReadWriteTransaction&, const std::string& collection, const std::string& key,
                            StoreObject& object) {}
  virtual void didRemoveObject(ReadWriteTransaction&, const std::string& collection, const std::string& key) {}
  // Last writes of the transaction, before the commit. The transaction ends
  // here or in didRollback, both under the database's lock: what the
  // extension keeps for one transaction is dropped in one of them.
  virtual void willCommit(ReadWriteTransaction&) {}
  // After the commit, once the lock is let go: the next transaction may
  // already be under way on another thread, so nothing of a transaction is
  // touched here.
  virtual void didCommit() {}
  // After a rollback, under the lock.
  virtual void didRollback() {}
};

class KeyValueDatabase {
 public:
  static constexpr int kBusyTimeoutMilliseconds = 5000;
  static constexpr size_t kObjectCacheLimit = 400;

  KeyValueDatabase(std::string path, KeyValueHooks hooks);
  ~KeyValueDatabase();
  KeyValueDatabase(const KeyValueDatabase&) = delete;
  KeyValueDatabase& operator=(const KeyValueDatabase&) = delete;

  const std::string& path() const { return m_Path; }
  // How the file was found at opening.
  enum class Opening {
    Opened,    // used as it is (or made new)
    SetAside,  // damaged: moved aside (setAsidePath) and replaced by a new one
    InMemory,  // not usable now: left as it is; this run keeps its data in memory
  };
  Opening opening() const { return m_Opening; }
  // Why the file was set aside or not used; empty when it was opened.
  const std::string& openingProblem() const { return m_Problem; }
  // Where a damaged file was moved at opening; empty when none was.
  const std::string& setAsidePath() const { return m_SetAside; }

  // Connections live as long as the database; destroying the database
  // finishes their queued work first.
  KeyValueConnection& newConnection(const std::string& name);

  // Registers an extension under a name: its tables are made at once, and
  // every later transaction involves it. False when it cannot set up.
  bool registerExtension(std::shared_ptr<KeyValueExtension> extension, const std::string& name);
  KeyValueExtension* extension(const std::string& name);

  // Hears every commit's change notification {"commit", "changes": [{"collection",
  // "key", "removed"}]}, on the committing thread, after the commit.
  void setModifiedHandler(std::function<void(const Value& notification)> handler);

 private:
  friend class ReadTransaction;
  friend class ReadWriteTransaction;
  friend class KeyValueConnection;

  void open();
  enum class Found { Sound, Damaged, Unusable };
  Found tryOpen();
  void openInMemory(bool copyTheFile);
  bool runRead(const std::function<void(ReadTransaction&)>& block);
  bool runReadWrite(const std::function<void(ReadWriteTransaction&)>& block);
  ObjectPtr load(const std::string& key, const std::string& collection);
  void cache(const std::pair<std::string, std::string>& where, ObjectPtr object);

  std::string m_Path;
  std::string m_SetAside;
  Opening m_Opening = Opening::Opened;
  std::string m_Problem;
  bool m_RegularFile = false;  // a regular file (or nothing) at the path
  KeyValueHooks m_Hooks;
  SqliteDb m_Sqlite;
  std::mutex m_Lock;  // one transaction at a time
  std::map<std::pair<std::string, std::string>, ObjectPtr> m_Cache;
  std::set<std::pair<std::string, std::string>> m_Undecodable;
  std::vector<std::pair<std::string, std::shared_ptr<KeyValueExtension>>> m_Extensions;
  std::mutex m_HandlerLock;
  std::function<void(const Value&)> m_Modified;
  int64_t m_Commit = 0;
  std::mutex m_ConnectionsLock;
  std::vector<std::unique_ptr<KeyValueConnection>> m_Connections;
};

}  // namespace ov::cloud
