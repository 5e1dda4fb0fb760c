/*
 * Turns the callback calls of a CloudDatabase into blocking ones: each helper starts an operation
 * whose completion fulfils a promise, then waits on the matching future and returns the answer as
 * a plain value. The wait blocks the calling thread, so a helper must not run on the thread that
 * has to deliver its completion.
 */
#pragma once
// Waiting for the cloud layer's asynchronous answers in tests.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cloud/CloudDatabase.h"

namespace cloudtest {

using namespace ov::cloud;

struct Page {
  std::vector<CloudRecord> changed;
  std::vector<RecordID> deleted;
  std::optional<ChangeToken> token;
  bool more = false;
  CloudError error;
};

// T must be default-constructible: after the time-out the test is marked failed but runs on with
// an empty T.
template <class T>
T await(std::future<T>& f) {
  // A bound, not a delay: a lost completion fails the test instead of hanging it.
  if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "no completion";
    return T{};
  }
  return f.get();
}

inline Page fetchPage(CloudDatabase& db, const ZoneID& zone, std::optional<ChangeToken> token) {
  auto page = std::make_shared<Page>();
  // Shared with the handlers, so a completion that comes after the wait was given up still finds
  // the promise and page alive.
  auto done = std::make_shared<std::promise<Page>>();
  auto result = done->get_future();
  CloudDatabase::FetchChangesHandlers h;
  h.recordChanged = [page](CloudRecord r) { page->changed.push_back(std::move(r)); };
  h.recordDeleted = [page](RecordID id) { page->deleted.push_back(std::move(id)); };
  h.completion = [page, done](std::optional<ChangeToken> t, bool more, CloudError e) {
    page->token = std::move(t);
    page->more = more;
    page->error = std::move(e);
    // Last, since this wakes the waiting thread; a second completion would throw, as a promise
    // takes one value.
    done->set_value(*page);
  };
  db.fetchRecordChanges(zone, std::move(token), std::move(h));
  return await(result);
}

// Both can be filled at once: in a partial failure, saved holds the records the server took beside
// the error.
struct Saved {
  std::vector<CloudRecord> saved;
  std::vector<RecordID> deleted;
  CloudError error;
};

inline Saved save(CloudDatabase& db, std::vector<CloudRecord> records, std::vector<RecordID> deletions = {}) {
  auto done = std::make_shared<std::promise<Saved>>();
  auto result = done->get_future();
  db.modifyRecords(std::move(records), std::move(deletions),
                   [done](std::vector<CloudRecord> s, std::vector<RecordID> d, CloudError e) {
                     done->set_value(Saved{std::move(s), std::move(d), std::move(e)});
                   });
  return await(result);
}

inline CloudError makeZone(CloudDatabase& db, const ZoneID& zone) {
  auto done = std::make_shared<std::promise<CloudError>>();
  auto result = done->get_future();
  db.modifyRecordZones({zone}, {},
                       [done](std::vector<ZoneID>, std::vector<ZoneID>, CloudError e) { done->set_value(e); });
  return await(result);
}

// With no tag the record counts as new, so saving it under a name already taken conflicts.
inline CloudRecord record(const std::string& name, ov::Dict fields, const std::string& tag = {},
                          const std::string& zoneName = "orvane") {
  return CloudRecord{"AttributedObject", RecordID{name, ZoneID{zoneName}}, tag, std::move(fields)};
}

}  // namespace cloudtest
