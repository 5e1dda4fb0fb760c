/*
 * Hands transaction blocks to the database's runRead and runReadWrite, either at once on the
 * caller's thread or later on the connection's serial queue. After a commit runReadWrite adds to
 * m_Unseen, which beginLongLivedReadTransaction empties, both under m_SnapshotLock.
 */
#include "platform/cloud/KeyValueConnection.h"

#include "platform/cloud/KeyValueDatabase.h"

namespace ov::cloud {

void KeyValueConnection::read(const std::function<void(ReadTransaction&)>& block) { m_Db.runRead(block); }

bool KeyValueConnection::readWrite(const std::function<void(ReadWriteTransaction&)>& block) {
  return m_Db.runReadWrite(block);
}

void KeyValueConnection::asyncRead(std::function<void(ReadTransaction&)> block, std::function<void()> completion) {
  m_Queue.async([this, block = std::move(block), completion = std::move(completion)] {
    m_Db.runRead(block);
    if (completion) completion();
  });
}

void KeyValueConnection::asyncReadWrite(std::function<void(ReadWriteTransaction&)> block,
                                        std::function<void(bool)> completion) {
  m_Queue.async([this, block = std::move(block), completion = std::move(completion)] {
    const bool committed = m_Db.runReadWrite(block);
    if (completion) completion(committed);
  });
}

Array KeyValueConnection::beginLongLivedReadTransaction() {
  std::lock_guard<std::mutex> lock(m_SnapshotLock);
  m_LongLived = true;
  Array seen;
  // The flag and the swap share one lock, so each notification is answered once; those from before
  // the first call are not gathered.
  seen.swap(m_Unseen);
  return seen;
}

}  // namespace ov::cloud
