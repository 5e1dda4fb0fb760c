#pragma once
// What every fuzz harness shares: user folders of its own, the source
// tree's resources, and a log quiet below errors (a harness runs millions of inputs).

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/OVState.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace ovfuzz {

// Where scratch folders go: the memory file system when the system has one,
// so that the harnesses that go through the program's own file writes (each
// flushed to disk) run thousands of inputs a second; else the temporary folder.
inline std::filesystem::path scratchParent() {
  std::error_code ec;
  const std::filesystem::path memory = "/dev/shm";
  if (std::filesystem::is_directory(memory, ec) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  return std::filesystem::temp_directory_path();
}

// Call once, from LLVMFuzzerInitialize. Answers the harness's scratch folder,
// removed again when the process ends.
inline const std::string& setUp() {
  // Never destroyed: the exit handler below still reads it.
  static const std::string& dir = *new std::string([] {
    std::string templ = (scratchParent() / "orvane-fuzz-XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    std::string d = made ? made : "/tmp";
    setenv("XDG_DATA_HOME", (d + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);
    setenv("HOME", d.c_str(), 1);
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
    ov::UserDefaults::resetStandardForTesting();
    initAppState();
    ov::setLogLevel(ov::LogLevel::Error);
    if (made)
      atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(setUp(), ec);
      });
    return d;
  }());
  return dir;
}

// Empties (or makes) a folder inside the scratch folder; anything else stops
// the harness rather than be removed.
inline void freshFolder(const std::string& dir) {
  const std::string& root = setUp();
  if (dir.size() <= root.size() || dir.compare(0, root.size(), root) != 0 || dir[root.size()] != '/') abort();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
}

// Puts an input's bytes at a path, as a user's editor or a damaged disk would
// leave them (a plain write: the harness's own file needs no flush).
inline void putFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}

}  // namespace ovfuzz
