#include "platform/net/Reachability.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/AtomicFile.h"

namespace ov {
namespace {

constexpr unsigned kRouteUp = 0x0001;
constexpr unsigned kRouteReject = 0x0200;

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool hex(std::string_view text, unsigned& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool allZero(std::string_view text) { return !text.empty() && text.find_first_not_of('0') == std::string_view::npos; }

// Calls `row` with the fields of each line; stops at the first true.
template <class Row>
bool anyRow(std::string_view table, Row row) {
  while (!table.empty()) {
    const size_t nl = table.find('\n');
    const std::string_view line = table.substr(0, nl);
    table = nl == std::string_view::npos ? std::string_view{} : table.substr(nl + 1);
    if (row(fields(line))) return true;
  }
  return false;
}

std::optional<std::string> readTable(const char* path) {
  auto bytes = AtomicFile::read(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

bool Reachability::defaultRouteInIPv4Table(std::string_view table) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  return anyRow(table, [](const std::vector<std::string_view>& f) {
    unsigned flags = 0;
    return f.size() >= 8 && f[0] != "lo" && allZero(f[1]) && allZero(f[7]) && hex(f[3], flags) &&
           (flags & kRouteUp) && !(flags & kRouteReject);
  });
}

bool Reachability::defaultRouteInIPv6Table(std::string_view table) {
  // destination prefix source prefix next-hop metric refcount use flags iface
  return anyRow(table, [](const std::vector<std::string_view>& f) {
    unsigned flags = 0;
    return f.size() >= 10 && f[9] != "lo" && allZero(f[0]) && allZero(f[1]) && hex(f[8], flags) &&
           (flags & kRouteUp) && !(flags & kRouteReject);
  });
}

std::optional<bool> Reachability::hasDefaultRoute() {
  const auto v4 = readTable("/proc/net/route");
  const auto v6 = readTable("/proc/net/ipv6_route");
  if (!v4 && !v6) return std::nullopt;
  return (v4 && defaultRouteInIPv4Table(*v4)) || (v6 && defaultRouteInIPv6Table(*v6));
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
