#pragma once
// An advisory lock between the program's instances over one of the user's
// stores: flock(2) on "<store>.lock" beside it. Two windows of the program
// are a normal thing on a desktop. An instance rewrites a settings file only
// while it holds the file's lock exclusively, so that neither instance writes
// over what the other has just written without having read it; an instance
// that keeps a store open holds its lock shared, and only one that holds it
// alone may replace the store. The lock ends with its holder (also when the
// process dies); the lock file stays.

#include <string>

namespace ov {

class FileLock {
 public:
  enum class Mode { Exclusive, Shared };
  // Waits up to `patience` seconds (0: not at all) for the lock of the store
  // at `storePath`. Without it (a folder that takes no lock file, a link or
  // folder at the lock file's name, a holder that does not let go) the
  // caller goes on unlocked, as a single instance would; `quiet` leaves
  // that to the caller to say.
  explicit FileLock(const std::string& storePath, Mode mode = Mode::Exclusive, double patience = 10.0,
                    bool quiet = false);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return m_Fd >= 0; }
  // Not held because another holder has the lock (rather than because no
  // lock file could be had).
  bool busy() const { return m_Busy; }
  Mode mode() const { return m_Mode; }
  // An exclusive lock becomes a shared one (others may then share it).
  void share();
  static std::string lockPathFor(const std::string& storePath) { return storePath + ".lock"; }

 private:
  int m_Fd = -1;
  bool m_Busy = false;
  Mode m_Mode;
};

}  // namespace ov
