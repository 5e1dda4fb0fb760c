#pragma once
// Checks of the user's key-value database and of the cloud database, run
// by a developer through the test harness. Each works on the store the
// caller names, never on the user's own data unless the caller hands it in;
// the cloud checks need the emulator (with "off" they log its error). Every
// check reports through the log and answers what it found.

#include <string>
#include <vector>

#include "platform/cloud/CloudRecord.h"
#include "platform/foundation/Value.h"

class DatabaseManager;
namespace ov::cloud {
class CloudDatabase;
}

namespace OVCloudStoreTests {

// The record type and zone of the favourite checks.
inline constexpr char kFavoriteType[] = "favorite";
inline constexpr char kZoneName[] = "orvane";

// The key-value checks in a database file of their own (made when missing,
// with its folder): 0 stores "Hello" under "World" in "example1"; 1 stores
// the two colour dictionaries under "positive" and "negative" in "colors";
// 3 reads only; others write nothing. Each ends with a read. Answers whether
// every transaction committed.
bool testKeyValueStore(const std::string& file, int which);
// test: 1 is the key-value check 1.
inline bool test(const std::string& file) { return testKeyValueStore(file, 1); }
// On the user database's background connection: 0 an empty read-write
// transaction then a read, 1 a read; others nothing. Writes nothing.
bool testSaveRestoreFavorites(DatabaseManager& userDatabase, int which);
// Every "favorite" record of the zone, as dictionaries of their fields.
// Waits for the database's answer; an error is logged and answers none.
std::vector<ov::Dict> testFetchRecords(ov::cloud::CloudDatabase& cloud);
// Saves the favourite record "M57" (uuid 42, notes, rating 3) to the zone.
// Answers the error (none when it was saved).
ov::cloud::CloudError testAddFavoritesRecord(ov::cloud::CloudDatabase& cloud);
// Fetches the record "117" of the zone and, when it is there, sets its
// "title" to kModifiedTitle and saves it back. Answers whether it was saved;
// a missing record changes nothing, and errors are logged.
inline constexpr char kModifiedRecordName[] = "117";
inline constexpr char kModifiedTitle[] = "Edward";
bool testModifyRecord(ov::cloud::CloudDatabase& cloud);

}  // namespace OVCloudStoreTests
