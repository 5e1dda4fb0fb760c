#pragma once
// Whether the internet can be reached: a default route that leaves through an
// interface other than loopback, read from the kernel's route tables. The
// monitor watches the tables on a thread of its own (route and link changes
// from the kernel, and a look every ten seconds) and reports each change.

#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>

namespace ov {

class Reachability {
 public:
  // Called with the new state on the watcher's thread (or the thread that
  // calls setReachable).
  using ChangeHandler = std::function<void(bool reachable)>;

  explicit Reachability(ChangeHandler onChange);
  ~Reachability();  // stops the watcher
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Reads the state now (without reporting it), then watches. Starting twice
  // does nothing.
  void start();
  void stop();
  bool isReachable() const { return m_Reachable.load(); }
  // Sets the state as a change of the route tables would (tests; reported
  // when it differs).
  void setReachable(bool reachable);

  // A default route in the kernel's tables (/proc/net/route and
  // /proc/net/ipv6_route); nothing when neither can be read.
  static std::optional<bool> hasDefaultRoute();
  // The same for tables in these files (either may be missing).
  static std::optional<bool> defaultRouteInTables(const char* ipv4Path, const char* ipv6Path);
  // The same for the text of one table.
  static bool defaultRouteInIPv4Table(std::string_view table);
  static bool defaultRouteInIPv6Table(std::string_view table);

 private:
  void watch();

  ChangeHandler m_OnChange;
  std::atomic<bool> m_Reachable{true};
  int m_WakeFd = -1;
  std::thread m_Watcher;
};

}  // namespace ov
