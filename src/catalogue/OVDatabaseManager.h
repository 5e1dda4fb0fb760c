#pragma once
// The only door to the built-in SQLite catalogue "OV_CONSOLIDATED_DATA.sql".
//
// The program works on a copy of the catalogue in the user's documents
// folder; the copy also holds the user's per-object attributes (table
// "attributed objects"). At start the copy is made when missing, set aside and
// made again when damaged, and rebuilt from the bundle when the bundle's
// catalogue is newer (PRAGMA user_version), carrying the attribute rows over;
// instances share the copy, and only one that has it to itself replaces it.
// A copy that cannot be used now (busy beyond the timeout, permissions, I/O,
// or no file at its name) is left as it is, and the run works on a copy in
// memory of it, or of the bundle's when it cannot be read at all.
//
// Every call opens the file, runs one statement with its values bound as
// parameters, and closes it again, so any thread may call. Writes in this
// process go one at a time through one lock, and every connection waits up to
// a busy timeout for another connection's lock instead of failing at once.
// The working copy keeps a write-ahead log, and the manager holds one
// connection open for its life, so a write does not wait for the disk.
//
// The manager owns its parts and forwards to them: the working copy's life
// (catalogue/WorkingCopy.h), the statements (CatalogueQueries.h), records by
// identifier (RecordLookup.h), the attribute table (AttributeTable.h) and
// the developer routines (DeveloperRoutines.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/AttributeTable.h"
#include "catalogue/CatalogueConnection.h"
#include "catalogue/CatalogueQueries.h"
#include "catalogue/DeveloperRoutines.h"
#include "catalogue/ObjectRecord.h"
#include "catalogue/RecordLookup.h"
#include "catalogue/WorkingCopy.h"
#include "platform/foundation/NotificationCenter.h"

class OVDatabaseManager {
 public:
  static constexpr char kCatalogueFilename[] = "OV_CONSOLIDATED_DATA.sql";
  // How long a connection waits for another one's lock.
  static constexpr int kBusyTimeoutMilliseconds = ov::catalogue::kBusyTimeoutMilliseconds;

  using Rows = ov::catalogue::Rows;
  using Params = ov::catalogue::Params;

  // The manager of a catalogue file, created on the first request for the
  // name; creating it starts the cloud manager (OVCloudManagerLink), or, when
  // the cloud manager is not plugged in yet, has it start when it is. The
  // system uses only kCatalogueFilename.
  static OVDatabaseManager* getObjectFactory(const std::string& filename);
  // The manager of "OV_CONSOLIDATED_DATA.sql". The program calls it once at
  // start-up: that makes or refreshes the working copy, starts listening for
  // attribute changes and starts the cloud manager.
  static OVDatabaseManager& getObject();
  // Tests: forget every manager (the next request starts afresh).
  static void resetForTesting();
  // The manager of a catalogue file when one was made; never makes one.
  static OVDatabaseManager* existing(const std::string& filename = kCatalogueFilename);

  // initWithDatabaseFilename: stores the folder and name, prepares the
  // working copy, registers for the attribute notifications.
  explicit OVDatabaseManager(const std::string& filename);
  ~OVDatabaseManager();
  OVDatabaseManager(const OVDatabaseManager&) = delete;
  OVDatabaseManager& operator=(const OVDatabaseManager&) = delete;

  // Rows changed by the last statement run in executable mode that completed,
  // and the row id of the last completed insert (read them on the thread that
  // ran the statement, right after it).
  int32_t affectedRows() const { return m_Queries.affectedRows(); }
  int64_t lastInsertedRowID() const { return m_Queries.lastInsertedRowID(); }
  const std::string& documentsDirectory() const { return m_WorkingCopy.documentsDirectory(); }
  const std::string& databaseFilename() const { return m_WorkingCopy.databaseFilename(); }
  // The working copy: documents folder + file name.
  std::string databasePath() const { return m_WorkingCopy.databasePath(); }

  // Makes the working copy (see the file comment). A bundle without the
  // catalogue stops the program; a damaged working copy is moved aside
  // ("<name>.damaged-<time>") and replaced.
  void copyDatabaseIntoDocumentsDirectory();

  // While a run uses the working copy, a marker ("<copy>.in-use") stands
  // beside it. A start that finds it (the last run crashed, was killed or
  // lost power, or another instance is running) reads the whole copy through
  // SQLite's quick check before using it; other starts check its outline
  // (header, size, schema, attribute table, version: a few pages), and the
  // whole copy is read by checkWorkingCopyThrough once the first frame is on
  // screen (a few seconds later). A copy found damaged then keeps its
  // marker, and the next start sets it aside.
  std::string inUseMarkerPath() const;
  // Starts the quick check of the whole working copy on a thread of its own,
  // after a delay (once a run; not for a copy in memory).
  static constexpr double kCheckDelaySeconds = 3.0;
  void checkThroughInBackground(double delaySeconds = kCheckDelaySeconds);
  // Tests: waits for that check to end by itself.
  void waitForCheckForTesting();
  // A clean end of the run: stops a check still under way, closes the
  // manager's connection (which folds the log back into the copy) and, when
  // no other instance uses the copy, removes the marker. The manager may
  // still be used afterwards.
  void endRun();
  // The same for the program's manager, when it was made.
  static void checkWorkingCopyThrough();
  static void endRunCleanly();

  // Runs a query and answers its rows as records: every non-NULL column as a
  // text under its name; a "RA_Radians" column also gives "raRads" (radians)
  // and "ra" (degrees), 0 for NULL, and "DEC_Radians" likewise "decRads" and
  // "dec". Rows without any key are dropped. Nothing when the file cannot be
  // opened, the statement cannot be prepared or stepping fails. Only the
  // first statement of the text runs.
  std::optional<Rows> loadDataFromDB(const std::string& sql, const Params& params = {});
  // The same rows handed one at a time to `each` as they are read, so a
  // large query never holds them all; false (after any rows handed over)
  // where loadDataFromDB answers nothing.
  bool forEachRowFromDB(const std::string& sql, const std::function<void(ObjectRecord&&)>& each,
                        const Params& params = {});
  // Runs a statement that answers no rows; the outcome shows in
  // affectedRows and lastInsertedRowID, failures are logged.
  void executeQuery(const std::string& sql, const Params& params = {});
  // The worker of the two above.
  std::optional<Rows> runQuery(const std::string& sql, bool isQueryExecutable, const Params& params = {});
  // Runs one statement; true when it ran to completion.
  bool insertRow(const std::string& sql, const Params& params = {});

  // The record of any object by identifier: planets and moons (100..9699),
  // constellations (9700..9799), asterisms (9800..9899), meteor showers
  // (9900..9999, their MeteorShowers row), deep-sky objects
  // (10000..99999, prepared), stars (100000..19999999, from the star engine
  // while it exists); nothing otherwise.
  std::optional<ObjectRecord> getDataWithUUID(int64_t uuid);
  // The records of many objects at once (those of them the catalogue holds),
  // keyed by identifier; far quicker than one getDataWithUUID each.
  std::unordered_map<int64_t, ObjectRecord> getDataWithUUIDs(const std::vector<int64_t>& uuids);

  // Copies the user's stored "favorite" and "viewed" into the record and, when
  // a stored row exists, writes its "ra"/"dec" (radians) under all six
  // coordinate keys.
  void mergeWithAttributes(ObjectRecord& record);
  // Stores the user's attributes of one object. A new row takes the record's
  // names and position; an existing row changes only the attributes the
  // record carries ("favorite", "locked", "viewed"). Identifiers 0 and below
  // and 2147483647 store nothing.
  void setAttributes(int64_t uuid, const ObjectRecord& record);
  void setAttributeFavorite(int64_t uuid, ObjectRecord& record, bool favorite);
  void setAttributeViewed(int64_t uuid, ObjectRecord& record, bool viewed);
  // Whether this run's working copy was made new from the bundle (first
  // start, a damaged copy replaced, a copy in memory of the bundle's), so that
  // its attribute table holds none of the user's rows; answered once.
  bool takeNewAttributeTable() { return m_WorkingCopy.takeNewAttributeTable(); }
  // This run's changes of the catalogue (the user's marks) are kept in memory
  // and the working copy is left as it is (WorkingCopy::keepChangesInMemory).
  bool keepChangesInMemory() { return m_WorkingCopy.keepChangesInMemory(); }
  // Whether the last run over the working copy ended cleanly (see inUseMarkerPath).
  bool lastRunEndedCleanly() const { return m_WorkingCopy.lastRunEndedCleanly(); }

  // "attributed objects" for star identifiers, "DSO" for deep-sky ones; any
  // other identifier is a programming error.
  static std::string getSQLTable(int64_t uuid);

  void handleNotifications(const ov::Notification& notification);
  bool handleFavoriteNotifications(const ov::Notification& notification);
  bool handleViewedNotifications(const ov::Notification& notification);

  // Developer routines (the developer tools start them). Rows that exist
  // already are not inserted again.
  void generateConstellationDatabase();
  void generateNamedStarDatabase();
  // Rewrites every DSO row's RA_Radians and DEC_Radians from its position texts.
  void updateDSODatabase();
  // Batch runner for the developer routines, on one connection held between
  // calls: kBatchBegin opens it and begins a transaction, every call runs the
  // statement, kBatchEnd commits and closes; kBatchWhole does all of it in
  // one call.
  using BatchMode = ov::catalogue::DeveloperRoutines::BatchMode;
  using enum ov::catalogue::DeveloperRoutines::BatchMode;
  void updateRow(int mode, const std::string& sql, const Params& params = {});
  // Diagnostic: a few columns of one DSO row.
  std::optional<Rows> testResults(int64_t uuid);

  // Star records are built by the star engine from the star catalogue; it
  // registers this while it exists (an empty function when it goes).
  using StarRecordSource = ov::catalogue::RecordLookup::StarRecordSource;
  static void setStarRecordSource(StarRecordSource source);

 private:
  // In the order of their making; each part holds on to the ones before it.
  ov::catalogue::WorkingCopy m_WorkingCopy;
  ov::catalogue::CatalogueQueries m_Queries;
  ov::catalogue::AttributeTable m_Attributes;
  ov::catalogue::RecordLookup m_Records;
  ov::catalogue::DeveloperRoutines m_Developer;
  ov::ObserverToken m_Observer;  // last: it goes first
};
