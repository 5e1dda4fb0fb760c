#pragma once
// The environment of the real program started by a test in the user folders
// under `home`: those folders, no system bus (no location service), UTC,
// and the resources, paths, session bus and sanitizer options of the test's
// own (scripts/sanitize names a session bus that does not answer, so that a
// window's start does not fork to look for one). Made
// before a fork, as the child may only exec.

#include <cstdlib>
#include <string>
#include <vector>

namespace ovtest {

inline std::vector<std::string> programEnvironment(const std::string& home) {
  std::vector<std::string> env = {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + home + "/no-bus",
                                  "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                                  "HOME=" + home, "TZ=UTC"};
  for (const char* name : {"ORVANE_RESOURCES", "PATH", "LD_LIBRARY_PATH", "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS",
                           "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

}  // namespace ovtest
