#pragma once
// Whether a catalogue file can be used: the checks a start runs on the
// built-in catalogue and on the working copy before using them.

#include <cstdint>
#include <string>

#include "catalogue/CatalogueConnection.h"

namespace ov::catalogue {

struct CatalogueFacts {
  bool usable = false;
  // Not usable because it is damaged (SQLite calls it corrupt or not a
  // database, its check ran and failed, or it lacks the attribute table), not
  // because it cannot be read now (busy, permissions, I/O).
  bool damaged = false;
  int64_t version = 0;
  std::string problem;  // what is wrong when not usable
};

// Whether the connection's last error is damage (SQLITE_CORRUPT, SQLITE_NOTADB);
// a connection that is not open is not.
bool isDamage(sqlite3* db);

// How far a catalogue is checked before it is used.
enum class Check {
  // Its header, schema, attribute table and version: a few pages. That finds
  // a file that is no database, is cut short (SQLite compares the size its
  // header records with the file's) or lacks the attribute table.
  Outline,
  // Every page as well (SQLite's quick check): the whole file is read.
  Through
};

// Answers the quick check of an open catalogue: empty when sound, else the
// problem; `damaged` tells whether it is damage rather than a read failing now.
std::string quickCheck(CatalogueConnection& c, bool& damaged);

// Whether a file is a sound catalogue (it passes the check asked for and has
// the attribute table and a version), and its version. The working copy is
// opened for writing, so that SQLite first rolls back a transaction that a
// crash left in its journal; the built-in one only for reading.
CatalogueFacts inspectCatalogue(const std::string& path, bool writable, Check depth = Check::Through);

}  // namespace ov::catalogue
