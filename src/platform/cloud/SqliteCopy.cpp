#include "platform/cloud/SqliteCopy.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/foundation/Log.h"

namespace ov::cloud {

namespace {

int copyFrom(const std::string& name, int flags, sqlite3* into) {
  sqlite3* source = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &source, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(into, "main", source, "main");
    rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(into);
    if (copy) {
      const int finished = sqlite3_backup_finish(copy);
      if (rc == SQLITE_DONE && finished != SQLITE_OK) rc = finished;
    }
  }
  sqlite3_close_v2(source);
  return rc;
}

}  // namespace

std::string unusableBecause(const std::string& path, const std::string& error) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  return ::access(folder.c_str(), W_OK) != 0 && errno != ENOENT ? "its folder cannot be written" : error;
}

std::string sqliteFileUri(const std::string& path, const std::string& query) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  if (!query.empty()) uri += "?" + query;
  return uri;
}

int copyDatabaseFile(const std::string& path, sqlite3* into) {
  const int rc = copyFrom(path, SQLITE_OPEN_READONLY, into);
  // A full disk: the shared-memory file is made but cannot take its first
  // page ("disk I/O error" while opening or sizing it).
  const bool noRoomForTheSharedMemory = rc == SQLITE_IOERR_SHMOPEN || rc == SQLITE_IOERR_SHMSIZE;
  if ((rc & 0xff) != SQLITE_CANTOPEN && (rc & 0xff) != SQLITE_READONLY && !noRoomForTheSharedMemory) return rc;
  // The file opens but its shared-memory file cannot be made: it is in a
  // folder nobody can write now (a read-only disk: "cannot open"; a folder
  // the user may not write, the file theirs or not: "read-only"; a full
  // disk), so nobody changes it while it is read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return rc;
  const int immutable = copyFrom(sqliteFileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, into);
  if (immutable != SQLITE_DONE) return immutable;
  if (std::filesystem::file_size(path + "-wal", ec) > 0 && !ec)
    OV_LOG_WARN("store: %s-wal cannot be read in this folder; %s is read as it was before the changes it holds",
                path.c_str(), path.c_str());
  return SQLITE_DONE;
}

}  // namespace ov::cloud
