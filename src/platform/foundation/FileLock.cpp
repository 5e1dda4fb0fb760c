#include "platform/foundation/FileLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "platform/foundation/Log.h"

namespace ov {

FileLock::FileLock(const std::string& storePath, Mode mode, double patience, bool quiet) : m_Mode(mode) {
  const std::string path = lockPathFor(storePath);
  // Never through a link: the lock file is ours, beside the store.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (!quiet)
      OV_LOG_WARN("%s cannot be made (%s); %s is used without the other instances' lock", path.c_str(),
                  std::strerror(errno), storePath.c_str());
    return;
  }
  const int how = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  // Real time, not the sky's clock: another process holds the lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
  for (;;) {
    if (::flock(fd, how) == 0) {
      m_Fd = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_Busy = errno == EWOULDBLOCK;
  if (!quiet)
    OV_LOG_WARN("%s could not be locked (%s); %s is used without the other instances' lock", path.c_str(),
                m_Busy ? "another instance holds it" : std::strerror(errno), storePath.c_str());
  ::close(fd);
}

FileLock::~FileLock() {
  if (m_Fd >= 0) ::close(m_Fd);  // closing the last descriptor lets the lock go
}

void FileLock::share() {
  if (m_Fd < 0 || m_Mode == Mode::Shared) return;
  // Never fails for a lock already held exclusively.
  ::flock(m_Fd, LOCK_SH);
  m_Mode = Mode::Shared;
}

}  // namespace ov
