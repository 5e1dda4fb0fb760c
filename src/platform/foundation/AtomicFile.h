#pragma once
// Whole-file reads and crash-safe writes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ov {

class AtomicFile {
 public:
  // The file's bytes, or nothing when it cannot be read.
  static std::optional<std::vector<uint8_t>> read(const std::string& path);

  // Writes to a temporary file beside the target, flushes it to disk and
  // renames it over the target: a reader sees the old or the new file, never
  // a part. On failure the old file stays and the answer is false.
  static bool write(const std::string& path, const void* bytes, size_t size);
  static bool write(const std::string& path, const std::string& text) {
    return write(path, text.data(), text.size());
  }

  // Moves a damaged file aside ("<path>.damaged-<unix time>") and answers the new name.
  static std::string setAside(const std::string& path);
};

}  // namespace ov
