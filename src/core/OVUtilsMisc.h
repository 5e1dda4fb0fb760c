#pragma once
// Small operations used across the program.

#include <cstdint>

class OVUtilsMisc {
 public:
  // The launch counter in the user defaults ("sessionNumber", 0 when absent);
  // setting it writes the defaults.
  static int64_t getSessionNumber();
  static void setSessionNumber(int64_t n);
};
