#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* kIPv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const char* kIPv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const char* kIPv4Local = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const char* kIPv4DefaultDown = "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
const char* kIPv4LoopbackDefault = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";

const char* kIPv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
    "00000400 00000002 00000000 00000003     eth0\n";
const char* kIPv6Unreachable =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "ffffffff 00000001 00000000 00200200       lo\n";
const char* kIPv6Link =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "00000100 00000002 00000000 00000001     eth0\n";

}  // namespace

TEST(Reachability, ADefaultRouteOutsideLoopbackMakesTheNetworkReachable) {
  struct Case {
    std::string v4, v6;
    bool v4Default, v6Default;
  };
  const std::vector<Case> cases = {
      {std::string(kIPv4Header) + kIPv4Default + kIPv4Local, "", true, false},
      {std::string(kIPv4Header) + kIPv4Local, kIPv6Link, false, false},
      {std::string(kIPv4Header) + kIPv4DefaultDown, "", false, false},
      {std::string(kIPv4Header) + kIPv4LoopbackDefault, kIPv6Unreachable, false, false},
      {kIPv4Header, std::string(kIPv6Link) + kIPv6Default + kIPv6Unreachable, false, true},
      {"garbage\n\n\t\t\n00000000", "00 00\nx", false, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ov::Reachability::defaultRouteInIPv4Table(cases[i].v4), cases[i].v4Default) << i;
    EXPECT_EQ(ov::Reachability::defaultRouteInIPv6Table(cases[i].v6), cases[i].v6Default) << i;
  }
}

TEST(Reachability, ReportsEachChangeOnceAndStopsWatching) {
  std::vector<bool> heard;
  {
    ov::Reachability monitor([&](bool reachable) { heard.push_back(reachable); });
    monitor.start();
    monitor.start();
    const bool first = monitor.isReachable();
    monitor.setReachable(first);
    monitor.setReachable(!first);
    monitor.setReachable(!first);
    monitor.setReachable(first);
    monitor.stop();
    EXPECT_EQ(heard, (std::vector<bool>{!first, first}));
  }
}
