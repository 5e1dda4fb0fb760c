// offered file: store checks a developer runs by hand through the test harness.
#include "devtools/OVCloudStoreTests.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "catalogue/DatabaseManager.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/Log.h"

namespace OVCloudStoreTests {

namespace {

using ov::cloud::ObjectPtr;
using ov::cloud::ValueObject;

// Wraps a plain value in the shared object that setObject takes, so strings and dictionaries are
// stored the same way.
ObjectPtr value(const ov::Value& v) { return std::make_shared<ValueObject>(v); }

void logError(const char* what, const ov::cloud::CloudError& error) {
  OV_LOG_WARN("cloud test: %s failed (%d: %s)", what, error.code, error.message.c_str());
}

}  // namespace

bool testKeyValueStore(const std::string& file, int which) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name has an empty parent path and needs no folder. This overload reports a failure
  // in ec instead of throwing, and the database is opened in either case.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  ov::cloud::KeyValueDatabase database(file, DatabaseManager::hooks());
  ov::cloud::KeyValueConnection& connection = database.newConnection("keyValueTest");
  // Starts as true and is changed only by a write, so a check that writes nothing answers true.
  bool committed = true;
  switch (which) {
    case 0:
      committed = connection.readWrite(
          [](ov::cloud::ReadWriteTransaction& tx) { tx.setObject(value("Hello"), "World", "example1"); });
      break;
    case 1:
      committed = connection.readWrite([](ov::cloud::ReadWriteTransaction& tx) {
        tx.setObject(value(ov::Dict{{"color1", "red"}, {"color2", "green"}, {"color3", "blue"}}), "positive", "colors");
        tx.setObject(value(ov::Dict{{"color1", "yellow"}, {"color2", "magenta"}, {"color3", "cyan"}}), "negative",
                     "colors");
      });
      break;
    case 3: break;
    // Other numbers leave before the read and the log line, though the database and its connection
    // have been opened by then.
    default: return true;
  }
  // Nothing is looked up: the read transaction itself is what is run, on the connection that has
  // just written.
  connection.read([](ov::cloud::ReadTransaction&) {});
  OV_LOG_INFO("key-value test %d in %s: %s", which, file.c_str(), committed ? "committed" : "did not commit");
  return committed;
}

bool testSaveRestoreFavorites(DatabaseManager& userDatabase, int which) {
  ov::cloud::KeyValueConnection& connection = userDatabase.bgDatabaseConnection();
  bool committed = true;
  if (which == 0) {
    // Only this transaction sets the answer; the reads give no result, so check 1 answers true.
    committed = connection.readWrite([](ov::cloud::ReadWriteTransaction&) {});
    connection.read([](ov::cloud::ReadTransaction&) {});
  } else if (which == 1) {
    connection.read([](ov::cloud::ReadTransaction&) {});
  }
  return committed;
}

// Pages through the zone's changes: each turn sends the last token, blocks until the completion
// has run, then appends that page. Do not call it on the database's thread, because the completion
// that ends the wait runs there.
std::vector<ov::Dict> testFetchRecords(ov::cloud::CloudDatabase& cloud) {
  std::vector<ov::Dict> found;
  std::optional<ov::cloud::ChangeToken> token;
  for (;;) {
    // Completions run on the database's thread: the records are gathered
    // there and handed over when the page is done.
    auto page = std::make_shared<std::vector<ov::Dict>>();
    std::promise<std::pair<bool, ov::cloud::CloudError>> done;
    std::future<std::pair<bool, ov::cloud::CloudError>> result = done.get_future();
    std::optional<ov::cloud::ChangeToken> next;
    ov::cloud::CloudDatabase::FetchChangesHandlers handlers;
    // This handler owns a share of the page, while the completion borrows done and next from this
    // turn's stack. That holds because result.get() does not return before the completion has set
    // the promise.
    handlers.recordChanged = [page](ov::cloud::CloudRecord record) {
      if (record.recordType == kFavoriteType) page->push_back(record.fields);
    };
    handlers.recordDeleted = [](ov::cloud::RecordID) {};
    handlers.completion = [&done, &next](std::optional<ov::cloud::ChangeToken> t, bool more,
                                         ov::cloud::CloudError error) {
      // Stored before the promise is set: setting it releases the waiting thread, which then reads
      // next.
      next = std::move(t);
      done.set_value({more, std::move(error)});
    };
    cloud.fetchRecordChanges(ov::cloud::ZoneID{kZoneName}, token, std::move(handlers));
    auto [more, error] = result.get();
    // An error drops the earlier pages too: two good pages followed by a failed third answer an
    // empty list.
    if (error) {
      logError("fetching the favourites", error);
      return {};
    }
    found.insert(found.end(), page->begin(), page->end());
    // Both are needed to go on: without a new token the next request would carry none and start
    // over like the first.
    if (!more || !next) break;
    token = std::move(next);
  }
  OV_LOG_INFO("cloud test: %zu favourite records", found.size());
  return found;
}

ov::cloud::CloudError testAddFavoritesRecord(ov::cloud::CloudDatabase& cloud) {
  ov::cloud::CloudRecord record;
  record.recordType = kFavoriteType;
  record.recordID = {"M57", ov::cloud::ZoneID{kZoneName}};
  record.fields = {
      {"m_ObjectUUID", 42}, {"m_ObjectName", "M57"}, {"m_UserNotes", "XXX Ring-a-licious! XXXX"}, {"m_Rating", 3}};
  // Turns the callback into a wait. The lambda borrows this promise, so the function must not
  // return before get has.
  std::promise<ov::cloud::CloudError> done;
  std::future<ov::cloud::CloudError> result = done.get_future();
  cloud.modifyRecords({record}, {},
                      [&done](std::vector<ov::cloud::CloudRecord>, std::vector<ov::cloud::RecordID>,
                              ov::cloud::CloudError error) { done.set_value(std::move(error)); });
  ov::cloud::CloudError error = result.get();
  if (error)
    logError("saving the favourite M57", error);
  else
    OV_LOG_INFO("cloud test: the favourite M57 saved");
  return error;
}

bool testModifyRecord(ov::cloud::CloudDatabase& cloud) {
  const ov::cloud::RecordID id{kModifiedRecordName, ov::cloud::ZoneID{kZoneName}};
  std::promise<std::pair<std::vector<ov::cloud::CloudRecord>, ov::cloud::CloudError>> fetched;
  auto found = fetched.get_future();
  cloud.fetchRecords({id}, [&fetched](std::vector<ov::cloud::CloudRecord> records, ov::cloud::CloudError error) {
    fetched.set_value({std::move(records), std::move(error)});
  });
  auto [records, fetchError] = found.get();
  if (fetchError) {
    logError("fetching the record 117", fetchError);
    return false;
  }
  // The answer is a list, so the record is sought by its ID; an empty list ends in the branch
  // below.
  auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.recordID == id; });
  if (record == records.end()) {
    OV_LOG_INFO("cloud test: no record 117, nothing changed");
    return false;
  }
  // Only the title changes on the fetched record; its other fields go back as they came.
  record->fields["title"] = kModifiedTitle;
  // A promise can be set only once, so the save has its own, and it starts only after the fetch
  // has ended.
  std::promise<ov::cloud::CloudError> saved;
  auto result = saved.get_future();
  cloud.modifyRecords({*record}, {},
                      [&saved](std::vector<ov::cloud::CloudRecord>, std::vector<ov::cloud::RecordID>,
                               ov::cloud::CloudError error) { saved.set_value(std::move(error)); });
  const ov::cloud::CloudError error = result.get();
  if (error) {
    logError("saving the record 117", error);
    return false;
  }
  OV_LOG_INFO("cloud test: the record 117 retitled %s", kModifiedTitle);
  return true;
}

}  // namespace OVCloudStoreTests
