#include "platform/net/Reachability.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace ov {
namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;
// Both tables have at most 11 fields a line; a longer line has no place here.
constexpr int kMostFields = 12;

// The blank-separated fields of a line, in place; answers how many (at most kMostFields).
int fields(std::string_view line, std::string_view (&out)[kMostFields]) {
  int n = 0;
  size_t i = 0;
  while (i < line.size() && n < kMostFields) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out[n++] = line.substr(i, j - i);
    i = j;
  }
  return n;
}

bool hex(std::string_view text, unsigned& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool allZero(std::string_view text) { return !text.empty() && text.find_first_not_of('0') == std::string_view::npos; }

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...
bool ipv4DefaultRow(std::string_view line) {
  std::string_view f[kMostFields];
  unsigned flags = 0;
  return fields(line, f) >= 8 && f[0] != "lo" && allZero(f[1]) && allZero(f[7]) && hex(f[3], flags) &&
         (flags & kRouteUp) && !(flags & kRouteReject);
}

// destination prefix source prefix next-hop metric refcount use flags iface
bool ipv6DefaultRow(std::string_view line) {
  std::string_view f[kMostFields];
  unsigned flags = 0;
  return fields(line, f) >= 10 && f[9] != "lo" && allZero(f[0]) && allZero(f[1]) && hex(f[8], flags) &&
         (flags & kRouteUp) && !(flags & kRouteReject);
}

// Whether a line of the table passes `row`.
bool anyRow(std::string_view table, bool (*row)(std::string_view)) {
  while (!table.empty()) {
    const size_t nl = table.find('\n');
    if (row(table.substr(0, nl))) return true;
    table = nl == std::string_view::npos ? std::string_view{} : table.substr(nl + 1);
  }
  return false;
}

// The same for a table file, read in pieces through a buffer on the stack:
// the watcher reads the tables every few seconds for as long as the program
// runs, and asks the heap for nothing. Nothing when the file cannot be read.
std::optional<bool> anyRowOfFile(const char* path, bool (*row)(std::string_view)) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[4096];
  size_t held = 0;        // bytes of a line not yet ended, at the buffer's start
  bool overlong = false;  // the line in the buffer began before it (longer than the buffer): skipped
  bool found = false;
  for (;;) {
    const ssize_t got = read(fd, buffer + held, sizeof buffer - held);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The last line, when the file does not end with a newline.
      if (got == 0 && held > 0 && !overlong) found = row({buffer, held});
      break;
    }
    const std::string_view text(buffer, held + static_cast<size_t>(got));
    size_t from = 0;
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', from)) {
      if (!overlong && row(text.substr(from, nl - from))) found = true;
      overlong = false;
      from = nl + 1;
      if (found) break;
    }
    if (found) break;
    held = text.size() - from;
    if (held == sizeof buffer) {
      overlong = true;  // no line of a route table is this long
      held = 0;
    } else {
      std::memmove(buffer, buffer + from, held);
    }
  }
  close(fd);
  return found;
}

}  // namespace

bool Reachability::defaultRouteInIPv4Table(std::string_view table) { return anyRow(table, ipv4DefaultRow); }

bool Reachability::defaultRouteInIPv6Table(std::string_view table) { return anyRow(table, ipv6DefaultRow); }

std::optional<bool> Reachability::defaultRouteInTables(const char* ipv4Path, const char* ipv6Path) {
  const std::optional<bool> v4 = anyRowOfFile(ipv4Path, ipv4DefaultRow);
  if (v4 && *v4) return true;
  const std::optional<bool> v6 = anyRowOfFile(ipv6Path, ipv6DefaultRow);
  if (!v4 && !v6) return std::nullopt;
  return v6.value_or(false);
}

std::optional<bool> Reachability::hasDefaultRoute() {
  return defaultRouteInTables("/proc/net/route", "/proc/net/ipv6_route");
}

Reachability::Reachability(ChangeHandler onChange) : m_OnChange(std::move(onChange)) {}

Reachability::~Reachability() { stop(); }

void Reachability::start() {
  if (m_Watcher.joinable()) return;
  m_Reachable = hasDefaultRoute().value_or(true);
  m_WakeFd = eventfd(0, EFD_CLOEXEC);
  if (m_WakeFd < 0) return;
  m_Watcher = std::thread([this] { watch(); });
}

void Reachability::stop() {
  if (!m_Watcher.joinable()) return;
  const uint64_t one = 1;
  (void)!write(m_WakeFd, &one, sizeof one);
  m_Watcher.join();
  close(m_WakeFd);
  m_WakeFd = -1;
}

void Reachability::setReachable(bool reachable) {
  if (m_Reachable.exchange(reachable) != reachable && m_OnChange) m_OnChange(reachable);
}

void Reachability::watch() {
  int routes = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (routes >= 0) {
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (bind(routes, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(routes);
      routes = -1;
    }
  }
  for (;;) {
    pollfd fds[2] = {{m_WakeFd, POLLIN, 0}, {routes, POLLIN, 0}};
    const int ready = poll(fds, routes >= 0 ? 2 : 1, 10000);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (fds[0].revents & POLLIN)) break;
    if (routes >= 0 && (fds[1].revents & POLLIN)) {
      char buffer[8192];
      while (recv(routes, buffer, sizeof buffer, 0) > 0) {
      }
    }
    setReachable(hasDefaultRoute().value_or(true));
  }
  if (routes >= 0) close(routes);
}

}  // namespace ov
