#pragma once
// Whole-file reads and crash-safe writes.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

namespace ov {

class AtomicFile {
 public:
  // Why a file's bytes were not read.
  enum class Problem {
    None,
    Missing,     // nothing at the path
    NotAFile,    // a folder, FIFO, device, socket or a loop of symbolic links is there
    TooLarge,    // more bytes than the reader takes
    Unreadable,  // an error reading it (permissions, I/O): `error`
  };
  struct Contents {
    std::vector<uint8_t> bytes;
    Problem problem = Problem::None;
    int error = 0;  // errno for Unreadable
    explicit operator bool() const { return problem == Problem::None; }
    std::string why() const;  // "it is not a file", "Permission denied"...
  };
  // The bytes of a regular file (through symbolic links) of at most
  // `maxBytes`, read to its end; never waits on a FIFO nor throws.
  static Contents load(const std::string& path, size_t maxBytes = SIZE_MAX);
  // The same, nothing when the file cannot be read.
  static std::optional<std::vector<uint8_t>> read(const std::string& path);

  // Writes to a temporary file beside the target, flushes it to disk and
  // renames it over the target: a reader sees the old or the new file, never
  // a part. On failure the old file stays and the answer is false.
  // A symbolic link at the path stays, and the file it leads to is replaced;
  // a file that is there keeps its permissions, a new one gets
  // `newFileMode` (the user's files are private to the user: settings hold
  // the home place and the beacon id).
  static constexpr mode_t kPrivateFile = 0600;
  static constexpr mode_t kSharedFile = 0644;
  static bool write(const std::string& path, const void* bytes, size_t size, mode_t newFileMode = kPrivateFile);
  static bool write(const std::string& path, const std::string& text, mode_t newFileMode = kPrivateFile) {
    return write(path, text.data(), text.size(), newFileMode);
  }

  // Moves a damaged file aside ("<path>.damaged-<unix time>") and answers the
  // new name. Only the newest kKeptAside set-aside files of a path are kept:
  // older ones, and their "-wal", "-shm" and "-journal" companions, are
  // removed (a catalogue copy set aside is some 10 MB).
  static constexpr size_t kKeptAside = 3;
  static std::string setAside(const std::string& path);
};

}  // namespace ov
