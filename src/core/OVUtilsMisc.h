#pragma once
// Small operations used across the program: the query of a command URL, a
// network check, the launch counter, and making a class of objects visible.

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

class OVUtilsMisc {
 public:
  // The query of a URL (after the first "?", up to a "#") as a dictionary of
  // strings: parts split at "&", each at "=" (the key before the first, the
  // value up to the second); in a value every "+" becomes a blank and
  // percent escapes are decoded (a malformed escape stays as it is). A later
  // part with the same key replaces an earlier one; a part without "=" is
  // skipped.
  static ov::Dict URLArgsToDictionary(const std::string& url);

  // Whether the internet can be reached now (a default route); yes when the
  // system's route tables cannot be read.
  static bool connectedToNetwork();

  // The launch counter in the user defaults ("sessionNumber", 0 when absent);
  // setting it writes the defaults.
  static int64_t getSessionNumber();
  static void setSessionNumber(int64_t n);

  // Makes a class of objects visible by turning its flags on: 1 deep-sky
  // objects (Clear mode off first, announced as "clearskies"), 3 and 13
  // star names, 4 planet names, 6 constellations (only outside Clear mode,
  // where the Clear alert is shown instead), 7 asterisms, 8 meteor showers,
  // 19 other objects. Other data types change nothing.
  static void turnOnObjectsByClass(int64_t dataType);
};
