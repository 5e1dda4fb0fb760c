#include "support/XServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ovtest {

XServer::XServer(const std::string& screen) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    m_Error = "no Xvfb to open a window on: run scripts/install-deps (Debian package xvfb)";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    m_Error = "no pipe to hear Xvfb's display on";
    return;
  }
  m_Pid = fork();
  if (m_Pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test binary killed takes its server along
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the server would reset when the first window goes, and the next one could find
    // no server while it does.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The server writes its display number and then, in a second write, a newline; it dies if
  // either finds the pipe closed, so read up to the newline. A signal may cut a read short.
  std::string number;
  char c = 0;
  while (m_Pid > 0) {
    const ssize_t got = read(fds[0], &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (c == '\n' && !number.empty())
    m_Display = ":" + number;
  else
    m_Error = "Xvfb started but named no display";
}

XServer::~XServer() {
  if (m_Pid > 0) {
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
  }
}

}  // namespace ovtest
