#pragma once
// Settings files that several instances of the program write: two windows
// over one user folder are a normal thing on a desktop. Each instance writes
// only the keys it changed, over what the file holds at that moment, under
// the file's lock (FileLock), so that an instance quitting later does not
// undo what another one changed and wrote before.
//
// A save never holds the window up for long: when another instance holds
// the file's lock (only for the moment of its own write, unless it is
// stopped or hung) the store keeps its changes and saves them again from
// the main loop once the lock is free, or at quit.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ov {

class SharedSettings {
 public:
  // How long a save waits for a lock another instance holds: briefly, and
  // not at all while a save of the file already waits for it.
  static constexpr double kBriefPatience = 0.25;
  // Seconds between the attempts of the saves that wait.
  static constexpr double kRetrySeconds = 1.0;
  // At quit every save that waits gets this long together for its lock, then
  // is written without it, as a single instance would.
  static constexpr double kQuitPatience = 2.0;

  enum class Outcome {
    Written,  // the file holds the new contents
    Failed,   // it could not be written, or is there but cannot be read now (left as it is)
    Waiting,  // another instance holds the file's lock: nothing was written
  };
  // Rewrites a settings file (a dictionary): under the file's lock, `merge`
  // makes the new contents from what the file holds now (nothing when there
  // is no file, or it is damaged and set aside as at start, see
  // SettingsFile), and they are written atomically.
  static Outcome update(const std::string& path, const std::function<Dict(std::optional<Dict> onDisk)>& merge);
  // `now` over `onDisk` for the keys whose values differ between `base`
  // (what the caller read or last wrote) and `now`: set, or removed where
  // `now` has none. Every other key keeps the file's value.
  static Dict changedKeysOver(const Dict& base, const Dict& now, Dict onDisk);

  // A store whose save of `path` answered Waiting: `save` (the store's save,
  // which calls this again while it still waits) runs on the main loop every
  // kRetrySeconds. A later call for the same store replaces the earlier one.
  static void saveLater(const void* store, const std::string& path, std::function<void()> save);
  // The store is going: its waiting save runs now, as at quit.
  static void storeGone(const void* store);
  // At quit: every save that waits runs once more, as described at kQuitPatience.
  static void saveWaitingAtQuit();
  // How many saves wait (tests).
  static size_t waitingCount();
};

}  // namespace ov
