#pragma once
// What the benchmarks share.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/OVPrefs.h"
#include "core/OVState.h"

namespace ovbench {

// Points the documents and settings folders at a fresh folder of the run's
// own (the user's are left alone; the catalogue's working copy is made
// there), then starts the global state and the preferences.
inline void startWithOwnUserFolders() {
  std::string home = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
  if (mkdtemp(home.data())) {
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  }
  initAppState();
  OVPrefs::getObject();
}

}  // namespace ovbench
