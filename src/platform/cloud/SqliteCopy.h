#pragma once
// Copies what a database file holds into another connection (this run's copy
// in memory of a store it cannot use now), reading the file and changing
// nothing there.

#include <sqlite3.h>

#include <string>

namespace ov::cloud {

// Copies the main database of the file at `path` over the main database of
// `into`. Answers SQLITE_DONE when it did, else SQLite's error code. The file
// is opened read-only, without waiting for a lock. A database in
// write-ahead-log mode needs its shared-memory file ("-shm") even to be read;
// where that cannot be made (a read-only disk, a folder the user may not
// write, whoever owns the file, or a full disk) the file is read as
// immutable: as it is on disk, without its log, which only a writer could
// have left and which is named in the log when there is one.
int copyDatabaseFile(const std::string& path, sqlite3* into);

// Why the database file at `path` cannot be used now, in the user's words:
// "its folder cannot be written" where that is so (SQLite says only that the
// database is read-only, or cannot be opened, when it cannot make its
// companion files there), else `error` as it is.
std::string unusableBecause(const std::string& path, const std::string& error);

// The SQLite URI of a path ("file:" and the path, '%', '?' and '#' escaped),
// with `query` after a '?' when not empty.
std::string sqliteFileUri(const std::string& path, const std::string& query = {});

}  // namespace ov::cloud
