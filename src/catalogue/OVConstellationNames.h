#pragma once
// The table of the 89 constellations (Serpens in two parts): standard
// abbreviation ("And", "CVn", "SerCp", ...) to the localised display name.
// The constellation layer answers its getLocalizedNames from here, and the
// deep-sky record preparation names an object's constellation with it.

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

class OVConstellationNames {
 public:
  // Abbreviation -> localised name (a string), built once on the first call
  // (thread-safe) and kept; an untranslated name is the English one.
  static const ov::Dict& getLocalizedNames();

  // The abbreviations and English names in their fixed order (the English
  // names are also the localisation keys).
  static const std::vector<std::pair<const char*, const char*>>& englishNames();
};
