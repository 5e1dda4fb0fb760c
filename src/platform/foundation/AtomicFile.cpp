#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"

namespace ov {

AtomicFile::Contents AtomicFile::load(const std::string& path, size_t maxBytes) {
  Contents out;
  auto fail = [&](Problem problem, int error) {
    out.problem = problem;
    out.error = error;
    out.bytes.clear();
    return std::move(out);
  };
  // Not blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    // A symbolic link loop leads to no file at all.
    if (error == ELOOP) return fail(Problem::NotAFile, error);
    return fail(error == ENOENT || error == ENOTDIR ? Problem::Missing : Problem::Unreadable, error);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(Problem::Unreadable, errno);
  // A folder, a FIFO, a device (/dev/zero never ends), a socket: none holds a file's bytes.
  if (!S_ISREG(st.st_mode)) return fail(Problem::NotAFile, 0);
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) return fail(Problem::TooLarge, 0);
  out.bytes.reserve(static_cast<size_t>(st.st_size));
  // Until the end, not the size the file had: files in /proc tell none, and a file may grow.
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(Problem::Unreadable, errno);
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - out.bytes.size()) return fail(Problem::TooLarge, 0);
    out.bytes.insert(out.bytes.end(), buffer, buffer + n);
  }
  return out;
}

std::string AtomicFile::Contents::why() const {
  switch (problem) {
    case Problem::None: return {};
    case Problem::Missing: return "there is no such file";
    case Problem::NotAFile: return error == ELOOP ? "its symbolic links lead round in a loop" : "it is not a file";
    case Problem::TooLarge: return "it is too large";
    case Problem::Unreadable: return std::strerror(error);
  }
  return {};
}

std::optional<std::vector<uint8_t>> AtomicFile::read(const std::string& path) {
  Contents contents = load(path);
  if (!contents) return std::nullopt;
  return std::move(contents.bytes);
}

namespace {

// Where a write to `path` lands: the file the symbolic links at the path lead
// to (the links stay as they are), else the path itself. Empty, with errno
// ELOOP, when the links lead round in a loop.
std::string writeTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return at;
    link.resize(static_cast<size_t>(n));
    const std::filesystem::path next(link);
    at = next.is_absolute() ? link : (std::filesystem::path(at).parent_path() / next).string();
  }
  errno = ELOOP;
  return {};
}

}  // namespace

bool AtomicFile::write(const std::string& path, const void* bytes, size_t size, mode_t newFileMode) {
  const std::string target = writeTarget(path);
  if (target.empty()) {
    OV_LOG_ERROR("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  // A file that is there keeps its permissions (settings hold the home place
  // and the beacon id, and the user may have closed them further).
  mode_t mode = newFileMode;
  if (struct stat st{}; ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  std::filesystem::path where(target);
  std::error_code ec;
  if (where.has_parent_path()) std::filesystem::create_directories(where.parent_path(), ec);
  std::string temp = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    OV_LOG_ERROR("cannot create a temporary file for %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(bytes);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fchmod(fd, mode) != 0) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    OV_LOG_ERROR("cannot write %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

namespace {

// The time of a set-aside file of `name` ("<name>.damaged-<time>", or that
// with a companion's suffix: "-wal", "-shm", "-journal"), nothing for any other file.
std::optional<long long> asideTime(const std::string& entry, const std::string& name) {
  const std::string stem = name + ".damaged-";
  if (!entry.starts_with(stem)) return std::nullopt;
  std::string rest = entry.substr(stem.size());
  for (const char* companion : {"-wal", "-shm", "-journal"})
    if (rest.ends_with(companion)) rest.resize(rest.size() - std::strlen(companion));
  if (rest.empty() || rest.size() > 18 || rest.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(rest);
}

// Removes the set-aside files of `path` but `newest` (just set aside) and
// the newest `keep` - 1 others, with their companions.
void pruneSetAside(const std::string& path, const std::string& newest, size_t keep) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string name = target.filename().string();
  const long long newestTime = asideTime(fs::path(newest).filename().string(), name).value_or(-1);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  std::vector<std::pair<long long, fs::path>> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (auto time = asideTime(it->path().filename().string(), name); time && *time != newestTime)
      found.emplace_back(*time, it->path());
  std::vector<long long> times;
  for (const auto& [time, file] : found) times.push_back(time);
  std::sort(times.begin(), times.end(), std::greater<>());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  if (keep == 0 || times.size() <= keep - 1) return;
  const long long newestRemoved = times[keep - 1];
  for (const auto& [time, file] : found) {
    if (time > newestRemoved) continue;
    if (fs::remove(file, ec))
      OV_LOG_INFO("removed %s: only the newest %zu damaged files of %s are kept", file.c_str(), keep, name.c_str());
  }
}

}  // namespace

std::string AtomicFile::setAside(const std::string& path) {
  std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  if (::rename(path.c_str(), aside.c_str()) != 0) return {};
  pruneSetAside(path, aside, kKeptAside);
  return aside;
}

}  // namespace ov
