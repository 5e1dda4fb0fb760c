#pragma once
// Instances of the program share the working copy. Each holds the copy's
// lock (FileLock) shared for as long as it uses the copy; one that finds the
// lock free takes it alone to make, replace or update the copy, and shares
// it once done. While it holds the lock alone it touches the lock file every
// kBeatSeconds (LockHeartbeat): an instance waiting to share the copy waits as
// long as the holder is at work, and no longer than kSilenceSeconds for one
// that is stopped or hung.

#include <string>

#include "catalogue/LockHeartbeat.h"

namespace ov::catalogue {

constexpr double kSilenceSeconds = 3.0;
// Even a holder at work is waited for no longer than this.
constexpr double kInstallPatience = 60.0;

enum class CopyLock {
  Alone,          // no other instance has the copy (or no lock can be had at all)
  Shared,         // other instances use it too
  HeldElsewhere,  // another instance holds it alone and shows no sign of work
  QuitAsked,      // the program was asked to end while it waited (nothing held)
};

// Takes the working copy's lock: alone when no other instance holds it,
// shared otherwise, once another instance that holds it alone (making,
// checking or updating the copy) is done; a quit asked for meanwhile
// (ov::quitSignalled) ends the wait at once. With no lock to be had at all (a
// folder that takes no lock file) this instance goes on as the only one.
// The lock is this process's until unlockWorkingCopy.
CopyLock lockWorkingCopy(const std::string& working);
// A lock held alone becomes shared (its heartbeat stops).
void shareWorkingCopy(const std::string& working);
void unlockWorkingCopy(const std::string& working);

}  // namespace ov::catalogue
