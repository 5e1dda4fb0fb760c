#pragma once
// Reads a menu definition file ("<name>.xml" in the bundle) into a
// dictionary. Only start tags count, in document order, wherever they stand:
//   "tools"  each attribute becomes a top-level key (a later one overwrites);
//   "items"  "items" becomes a new, empty list (rows read before are dropped);
//   "item"   its attributes are appended to "items" as a dictionary (ignored
//            while there is no list).
// Every value stays a string. A malformed file keeps what was read before
// the error. Files are outside input: nothing here stops the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class CGLToolbarReader {
 public:
  // The bundle's menu file of that name (no extension); nothing when the
  // bundle has no such file or it is empty.
  std::optional<ov::Dict> load(const std::string& name);
  // The dictionary of the last load.
  const std::optional<ov::Dict>& getDataDict() const { return m_DataDict; }

  // The dictionary of a file's bytes.
  static ov::Dict read(const char* text, size_t size);
  // An attribute read as a number: optional blanks and sign, then the leading
  // decimal digits (0 without any), held within 32 bits.
  static int32_t leadingInteger(std::string_view text);

 private:
  std::optional<ov::Dict> m_DataDict;
};
