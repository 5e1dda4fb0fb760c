#pragma once
// A disk that is full for as long as the guard lives: every write(2) to a
// regular file of this process fails (the file size limit is set to nothing,
// so a write beyond it answers EFBIG; the signal it would raise is ignored).
// SQLite and the settings writers see it at the file layer, as they would a
// full disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace ovtest {

class FullDisk {
 public:
  FullDisk() {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_Before), 0);
    m_Signal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit full = m_Before;
    full.rlim_cur = 0;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &m_Before);
    ::signal(SIGXFSZ, m_Signal);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit m_Before{};
  void (*m_Signal)(int) = SIG_DFL;
};

}  // namespace ovtest
