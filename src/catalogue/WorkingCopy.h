#pragma once
// The catalogue's working copy in the user's documents folder (see
// OVDatabaseManager.h for its life): made, checked, replaced or updated from
// the bundle at start, held open for the run with a write-ahead log, marked
// in use while the run uses it, and, when it cannot be used now, replaced
// for the run by a copy in memory.

#include <mutex>
#include <string>

#include "catalogue/WorkingCopyCheck.h"

struct sqlite3;

namespace ov::catalogue {

class WorkingCopy {
 public:
  // Stores the folder and the file name; touches no file.
  WorkingCopy(std::string documentsDirectory, std::string filename);
  // Stops a check under way, closes the connection held open and lets this
  // process's lock on the copy go.
  ~WorkingCopy();
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  const std::string& documentsDirectory() const { return m_DocumentsDirectory; }
  const std::string& databaseFilename() const { return m_DatabaseFilename; }
  // The working copy: documents folder + file name.
  std::string databasePath() const;
  // What the connections open: the working copy, or this run's copy in memory.
  // Any thread.
  std::string openPath() const;
  // The user's marks of this run cannot be stored (the user database is kept
  // in memory): from now on the connections open a copy in memory of what the
  // working copy holds now, and the working copy is left as it is, so that
  // no mark of this run outlives it in one of the two stores alone. The file
  // stays this run's as before (held open, marked in use, let go at its end).
  // Nothing when the run works on a copy in memory already; false (logged,
  // the run goes on with the working copy) when the copy cannot be made.
  bool keepChangesInMemory();

  // Makes the working copy, holds it open and marks it in use: what a
  // start does (OVDatabaseManager's constructor).
  void prepare();
  // Makes, sets aside, replaces or updates the working copy (see OVDatabaseManager.h).
  void copyDatabaseIntoDocumentsDirectory();
  std::string inUseMarkerPath() const;
  void checkThroughInBackground(double delaySeconds);
  void waitForCheckForTesting();
  void endRun();
  // Whether this run's copy was made new from the bundle; answered once.
  bool takeNewAttributeTable();
  // Whether the run that used the working copy last ended cleanly (its
  // marker was gone at this start); false when not known.
  bool lastRunEndedCleanly() const { return m_LastRunEndedCleanly; }

 private:
  std::string m_DocumentsDirectory;
  std::string m_DatabaseFilename;
  sqlite3* m_Keeper = nullptr;  // held open: see keepWorkingCopyOpen
  std::string m_SessionUri;     // this run's copy in memory, when the working copy cannot be used
  // The copy in memory the run's changes go to while the working copy is
  // left as it is (keepChangesInMemory), and the connection that keeps it.
  std::string m_ChangesUri;
  sqlite3* m_ChangesKeeper = nullptr;
  mutable std::mutex m_PathLock;  // m_ChangesUri, set while other threads open connections
  bool m_NewAttributeTable = false;
  bool m_LastRunEndedCleanly = false;
  bool m_MarkedInUse = false;
  WorkingCopyCheck m_Check;  // the background check (checkThroughInBackground)

  void keepWorkingCopyOpen();
  void markInUse();
  // The working copy cannot be used now (and is not damaged): it is left as
  // it is and the run works on a copy in memory of it (or of the bundle's).
  // A run asked to end while it waited for the copy (`quitting`) takes the
  // bundle's at once and tells nothing: it only ends.
  void useCopyInMemory(const std::string& bundle, const std::string& problem, bool quitting = false);
};

}  // namespace ov::catalogue
