#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Log.h"

namespace ov {

std::optional<std::vector<uint8_t>> AtomicFile::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool AtomicFile::write(const std::string& path, const void* bytes, size_t size) {
  std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string temp = path + ".tmp-XXXXXX";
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
  if (ok && ::fsync(fd) != 0) ok = false;
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    OV_LOG_ERROR("cannot write %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

std::string AtomicFile::setAside(const std::string& path) {
  std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  if (::rename(path.c_str(), aside.c_str()) != 0) return {};
  return aside;
}

}  // namespace ov
