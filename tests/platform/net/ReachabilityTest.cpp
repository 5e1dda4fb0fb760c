/*
 * Checks how the kernel's IPv4 and IPv6 route tables are turned into one answer, whether a usable
 * default route exists, and how a monitor passes changes of that answer on. Sample rows at the top
 * are joined into whole tables. The first test gives them to the two text parsers, the second
 * drives the monitor by hand, and the third writes them to files and compares the file reader with
 * the parsers on the same text.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* kIPv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination and mask are both zero, which makes a default route, and flags 0003 include the up
// bit, 1. This row alone makes an IPv4 table count as reachable.
const char* kIPv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const char* kIPv4Local = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// Also a zero destination and mask, but flags 0002 lack the up bit, so the route must not count.
const char* kIPv4DefaultDown = "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n";
const char* kIPv4LoopbackDefault = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";

const char* kIPv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
    "00000400 00000002 00000000 00000003     eth0\n";
// A default by its zero destination and prefix, yet on lo: the interface has to be looked at as
// well as the destination.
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

// The starting state depends on the machine, so the expected reports are written relative to
// first. Setting first again reports nothing, !first twice reports once, and going back reports
// once more, which leaves {!first, first}. The second start() must add no report either.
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

// The watcher reads the kernel's tables from their files in pieces: a row that
// straddles two pieces, a last row without its newline, a table far longer than
// a piece, a line too long for one and a missing file all read as the text does.
TEST(Reachability, ReadsTheTablesFilesInPiecesAsTheirText) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvane-routes-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) {
    const std::filesystem::path path = dir / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Opening it also truncates, so each case replaces the table of the one
    // before.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  };
  // Enough local rows that the default one starts at every offset around a piece's end.
  std::string many = kIPv4Header;
  while (many.size() < 9000) many += kIPv4Local;
  std::string v4 = kIPv4Default;
  v4.pop_back();  // no newline at the end
  const std::string overlong = "eth0\t" + std::string(5000, 'x') + "\n";
  struct Case {
    std::string v4, v6;
    bool expected;
  };
  std::vector<Case> cases = {
      {many, "", false},
      {many + kIPv6Default, "", false},  // a row of the other table's shape
      {many + v4, "", true},
      {overlong, "", false},
      {overlong + kIPv4Default, "", true},
      {many, std::string(kIPv6Link) + kIPv6Unreachable, false},
      {many, std::string(kIPv6Link) + kIPv6Default, true},
  };
  // The table in many is 9040 bytes: a header of 73 and 183 rows of 49. Leading spaces move the
  // default row's start from 9040 to 9173 in steps of 7.
  for (int shift = 0; shift < 140; shift += 7)
    cases.push_back({std::string(shift, ' ') + many + kIPv4Default + kIPv4Local, "", true});
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string v4Path = write("route", cases[i].v4), v6Path = write("ipv6_route", cases[i].v6);
    EXPECT_EQ(ov::Reachability::defaultRouteInTables(v4Path.c_str(), v6Path.c_str()), cases[i].expected) << i;
    // The text read whole says the same.
    EXPECT_EQ(ov::Reachability::defaultRouteInIPv4Table(cases[i].v4) ||
                  ov::Reachability::defaultRouteInIPv6Table(cases[i].v6),
              cases[i].expected)
        << i;
  }
  const std::string none = (dir / "missing").string();
  // With neither file readable the answer is nullopt, not false: unknown is kept apart from
  // unreachable. One readable table is enough for an answer, as the next check shows.
  EXPECT_EQ(ov::Reachability::defaultRouteInTables(none.c_str(), none.c_str()), std::nullopt);
  EXPECT_EQ(ov::Reachability::defaultRouteInTables(none.c_str(), write("ipv6_route", kIPv6Default).c_str()), true);
  std::filesystem::remove_all(dir);
}
