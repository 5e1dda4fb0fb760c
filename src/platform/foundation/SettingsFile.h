#pragma once
// Reading one of the user's small settings files at start (the defaults, a
// flag store, the inbox). What is there decides what the caller does:
//  - nothing: start from the defaults;
//  - the file's values: use them (a value that cannot be read faithfully,
//    such as a date out of range or a NUL in a text, is left out alone);
//  - damage (not a property list of the expected shape, a folder, FIFO,
//    device or link loop in its place, or a file far larger than settings
//    grow): the file is moved aside ("<name>.damaged-<time>") for whoever
//    wants to look, and the caller starts from the defaults, which it may
//    write there;
//  - a file that is there but cannot be read now (permissions, I/O errors):
//    it is left as it is and the caller uses the defaults for this run
//    without writing over it.
// Each case but the first two is logged once here; the caller tells the user.
//
// write() is the one way these files are written: it never writes what read()
// would refuse as too large.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace ov {

class SettingsFile {
 public:
  // Settings are kilobytes; a file above this is not one of ours. The limit
  // of both reading and writing.
  static constexpr size_t kMaxBytes = size_t{16} << 20;

  enum class Outcome { Missing, Read, SetAside, Unreadable };
  struct Read {
    Outcome outcome = Outcome::Missing;
    Value value;           // Read: the file's values
    std::string setAside;  // SetAside: where the file went (empty when it could not be moved)
    std::string problem;   // SetAside, Unreadable: why, for the log and the user
  };

  // `fits` answers whether a property list read from the file has the shape
  // its reader needs (a dictionary, a list of records...).
  static Read read(const std::string& path, const std::function<bool(const Value&)>& fits);

  // Writes the value's property list over the file atomically. False when it
  // cannot be written, or would be larger than kMaxBytes (logged): the next
  // start would refuse it and lose every setting, so the file there is kept.
  static bool write(const std::string& path, const Value& value,
                    PropertyList::Format format = PropertyList::Format::Binary);
};

}  // namespace ov
