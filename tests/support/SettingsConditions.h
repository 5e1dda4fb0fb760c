#pragma once
// Things other than a settings file that may stand at a settings file's name,
// made for a test: a FIFO (an open for reading waits for a writer), a link to
// /dev/zero (it never ends), a folder, a loop of symbolic links, a sparse
// file of 3 GB (settings are kilobytes) and a property list nested 100,000
// deep (the kept input under fuzz/crashes/).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ovtest {

enum class NotSettings { Fifo, DevZeroLink, Folder, SymlinkLoop, Huge, DeeplyNested };

inline constexpr NotSettings kEveryNotSettings[] = {NotSettings::Fifo,   NotSettings::DevZeroLink,
                                                    NotSettings::Folder, NotSettings::SymlinkLoop,
                                                    NotSettings::Huge,   NotSettings::DeeplyNested};

inline const char* nameOf(NotSettings what) {
  switch (what) {
    case NotSettings::Fifo: return "a FIFO";
    case NotSettings::DevZeroLink: return "a link to /dev/zero";
    case NotSettings::Folder: return "a folder";
    case NotSettings::SymlinkLoop: return "a loop of links";
    case NotSettings::Huge: return "a 3 GB file";
    case NotSettings::DeeplyNested: return "a list nested 100,000 deep";
  }
  return "?";
}

// Replaces whatever is at `path` with `what`; false when it could not be made.
inline bool placeNotSettings(const std::string& path, NotSettings what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(path, ec);
  switch (what) {
    case NotSettings::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case NotSettings::DevZeroLink: fs::create_symlink("/dev/zero", path, ec); return !ec;
    case NotSettings::Folder: return fs::create_directory(path, ec);
    case NotSettings::SymlinkLoop:
      fs::remove(path + ".loop", ec);
      fs::create_symlink(path + ".loop", path, ec);
      if (ec) return false;
      fs::create_symlink(path, path + ".loop", ec);
      return !ec;
    case NotSettings::Huge: {
      const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
      if (fd < 0) return false;
      const bool ok = ::ftruncate(fd, off_t{3} << 30) == 0;
      ::close(fd);
      return ok;
    }
    case NotSettings::DeeplyNested: {
      const fs::path deep = fs::path(OV_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "crashes" / "plist" /
                            "deep-arrays-100000.bplist";
      return fs::copy_file(deep, path, ec);
    }
  }
  return false;
}

// The names "<file>.damaged-..." beside a file: where it was set aside.
inline int setAsideCount(const std::string& path) {
  namespace fs = std::filesystem;
  int n = 0;
  std::error_code ec;
  const fs::path p(path);
  for (const auto& e : fs::directory_iterator(p.parent_path(), ec))
    n += e.path().filename().string().rfind(p.filename().string() + ".damaged-", 0) == 0;
  return n;
}

}  // namespace ovtest
