#pragma once
// Settings files that several instances of the program write: two windows
// over one user folder are a normal thing on a desktop. Each instance writes
// only the keys it changed, over what the file holds at that moment, under
// the file's lock (FileLock), so that an instance quitting later does not
// undo what another one changed and wrote before.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ov {

class SharedSettings {
 public:
  // Rewrites a settings file (a dictionary): under the file's lock, `merge`
  // makes the new contents from what the file holds now (nothing when there
  // is no file, or it is damaged and set aside as at start, see
  // SettingsFile), and they are written atomically. A file that is there but
  // cannot be read now is left as it is. Answers whether the file holds the
  // new contents.
  static bool update(const std::string& path, const std::function<Dict(std::optional<Dict> onDisk)>& merge);
  // `now` over `onDisk` for the keys whose values differ between `base`
  // (what the caller read or last wrote) and `now`: set, or removed where
  // `now` has none. Every other key keeps the file's value.
  static Dict changedKeysOver(const Dict& base, const Dict& now, Dict onDisk);
};

}  // namespace ov
