#pragma once
// A connection to the key-value database (KeyValueDatabase.h): its
// transactions, on the caller's thread or on its own queue.

#include <functional>
#include <mutex>
#include <string>

#include "platform/cloud/ReadWriteTransaction.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace ov::cloud {

class KeyValueDatabase;

class KeyValueConnection {
 public:
  void read(const std::function<void(ReadTransaction&)>& block);
  // Answers whether the transaction committed.
  bool readWrite(const std::function<void(ReadWriteTransaction&)>& block);
  // The same on the connection's queue; the completion runs there after the
  // transaction ended.
  void asyncRead(std::function<void(ReadTransaction&)> block, std::function<void()> completion = {});
  void asyncReadWrite(std::function<void(ReadWriteTransaction&)> block,
                      std::function<void(bool committed)> completion = {});

  // The long-lived read snapshot moves to the latest commit: answers the
  // change notifications of the commits since the previous call.
  Array beginLongLivedReadTransaction();

  SerialQueue& queue() { return m_Queue; }

 private:
  friend class KeyValueDatabase;
  KeyValueConnection(KeyValueDatabase& db, const std::string& name) : m_Db(db), m_Queue(name) {}
  KeyValueDatabase& m_Db;
  std::mutex m_SnapshotLock;
  bool m_LongLived = false;
  Array m_Unseen;
  SerialQueue m_Queue;
};

}  // namespace ov::cloud
