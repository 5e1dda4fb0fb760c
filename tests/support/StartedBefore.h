#pragma once
// User folders of a program that has started before: the first-run question
// was answered ("firsttime" set) and flag 128 (observatory first) is on, so
// a start shows the sky, not the question or the What's Up chart. The other
// settings are the first start's defaults, written to the folders' settings
// file. For the tests that drive the whole program (they link the core).
//
//   const std::string home = ovtest::startedBeforeFolders();

#include <initializer_list>
#include <string>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

namespace ovtest {

// Turns flags off, then on, in the settings of the user folders in use and
// writes them (before the program starts in those folders).
inline void storeFlags(std::initializer_list<OVPrefFlag> off, std::initializer_list<OVPrefFlag> on = {}) {
  initAppState();  // the settings are stored in its documents folder
  setAppType(3);
  OVPrefs::resetForTesting();
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : off) prefs.turnOff(flag);
  for (OVPrefFlag flag : on) prefs.turnOn(flag);
  prefs.savePrefs();
  OVPrefs::resetForTesting();
  resetAppStateForTesting();
  ov::UserDefaults::resetStandardForTesting();
}

// The flags are changed too (off, then on) before the settings are written.
inline std::string startedBeforeFolders(std::initializer_list<OVPrefFlag> off = {},
                                        std::initializer_list<OVPrefFlag> on = {}) {
  const std::string home = isolateUserFolders();
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set("firsttime", true);
  defaults.synchronize();
  storeFlags({}, {OVPrefFlag::ObservatoryDisplayFirst});
  if (off.size() + on.size() > 0) storeFlags(off, on);
  return home;
}

}  // namespace ovtest
