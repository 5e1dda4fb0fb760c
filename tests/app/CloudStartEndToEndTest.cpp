// The real program reaches the cloud server at every start: in a window on an
// X server of the test's own (a tablet window, a portrait phone) as well as
// headless, and when another program holds the user database locked while it
// starts. Before each start the user's folders hold a favourite made with the
// cloud off, pending in the user database; the start counts once that
// favourite is on the server.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/net/HttpClient.h"
#include "support/CouchServer.h"
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

namespace {

constexpr char kWindowStartM42[] = "11976";

// A cloud user of the test's own whose database name needs no escaping.
std::string windowStartUser() {
  static int next = 0;
  return "winstart" + std::to_string(::getpid()) + "n" + std::to_string(next++);
}

// Writes the user's settings: the cloud on the test server as `user`, or off.
void chooseCloud(const std::string& home, const std::string& user) {
  std::filesystem::create_directories(home + "/config/orvane");
  ov::Dict defaults;
  if (!user.empty()) {
    defaults["cloudServer"] = ovtest::CouchServer::shared().url();
    defaults["cloudUser"] = user;
  }
  ASSERT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program (or the cloud driver) running in `home`'s folders, its output in
// out.txt and err.txt there; `display` empty: no X server.
using WindowStartProgram = ovtest::ProgramProcess;

// Whether the server holds the object `uuid` (M42 unless named) for `user`
// with `mark` ("m_Favorite", "m_Viewed") set.
bool serverHoldsMark(const std::string& user, const char* mark, const std::string& uuid = kWindowStartM42) {
  ov::HttpClient http;
  ov::HttpRequest get;
  get.url = ovtest::CouchServer::shared().url() + "/orvane-" + user + "-orvane/ATTR" + uuid;
  get.connectTimeout = 2;
  get.totalTimeout = 5;
  const ov::HttpResponse answer = http.get(get);
  if (!answer.ok) return false;
  const auto doc = nlohmann::json::parse(answer.body.begin(), answer.body.end(), nullptr, false);
  if (doc.is_discarded()) return false;
  const auto& fields = doc.value("fields", nlohmann::json::object());
  if (!fields.contains(mark)) return false;
  const auto& value = fields[mark].value("value", nlohmann::json());
  return value == "1" || value == 1;
}

// User folders holding a favourite of M42 made with the cloud off, then
// pointed at the test server as a user of their own (the user's name).
std::string foldersWithPendingFavourite(const std::string& home) {
  chooseCloud(home, "");
  WindowStartProgram driver(OV_CLOUD_DRIVER, home, "", {kWindowStartM42, "favorite"});
  EXPECT_EQ(driver.stop(false, 120), 0) << readWhole(home + "/err.txt");
  EXPECT_NE(readWhole(home + "/out.txt").find("store favorite=1"), std::string::npos) << readWhole(home + "/out.txt");
  const std::string user = windowStartUser();
  chooseCloud(home, user);
  return user;
}

bool serverHoldsFavourite(const std::string& user) { return serverHoldsMark(user, "m_Favorite"); }

// Another process that holds `path` locked (BEGIN EXCLUSIVE) for `seconds`;
// the constructor returns once it holds the lock.
class StoreLocker {
 public:
  StoreLocker(const std::string& path, int seconds) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_Pid = ::fork();
    if (m_Pid == 0) {
      ::close(fds[0]);
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        ::_exit(1);
      if (::write(fds[1], "L", 1) != 1) ::_exit(1);
      ::sleep(static_cast<unsigned>(seconds));
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      ::_exit(0);
    }
    ::close(fds[1]);
    char c = 0;
    m_Locked = m_Pid > 0 && ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
  }
  ~StoreLocker() {
    if (m_Pid > 0) ::waitpid(m_Pid, nullptr, 0);
  }
  bool locked() const { return m_Locked; }

 private:
  pid_t m_Pid = -1;
  bool m_Locked = false;
};

struct WindowStartCase {
  const char* name;
  bool window;
  std::vector<std::string> args;
};

}  // namespace

// Every start reaches the server: the favourite stored before it goes up
// within a bounded wait, in a tablet window, a portrait phone window and
// headless. A window makes sky layers ahead while its splash shows, and they
// open the catalogue before the launch step plugs the cloud in; the cloud
// must start all the same.
TEST(CloudWindowStart, EveryStartUploadsTheFavouriteStoredBeforeIt) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  // clang-format off
  const std::vector<WindowStartCase> cases = {
      {"tablet window 1", true, {"--size", "1024x768"}},
      {"tablet window 2", true, {"--size", "1024x768"}},
      {"tablet window 3", true, {"--size", "1024x768"}},
      {"phone window",    true, {"--device", "phone", "--size", "390x844"}},
      {"headless",        false, {"--headless", "--frames", "1000000", "--size", "64x48"}},
  };
  // clang-format on
  for (const WindowStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = ovtest::makeTempDir("windowstart");
    const std::string user = foldersWithPendingFavourite(home);
    ASSERT_FALSE(serverHoldsFavourite(user));
    WindowStartProgram program(OV_ORVANE_BINARY, home, c.window ? x.display() : "", c.args);
    bool uploaded = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!uploaded && program.running() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      uploaded = serverHoldsFavourite(user);
    }
    EXPECT_TRUE(uploaded) << "the start never reached the server; its log:\n" << readWhole(home + "/err.txt");
    EXPECT_TRUE(program.running()) << readWhole(home + "/err.txt");
    EXPECT_EQ(program.stop(), 0) << readWhole(home + "/err.txt");
    EXPECT_TRUE(std::filesystem::exists(home + "/data/orvane/UserInfo.sqlite"));
  }
}

// Another program holds the user database locked (BEGIN EXCLUSIVE) beyond the
// store's busy time while the program starts, then lets go. The favourite
// stored before the start and a mark made later in the run both reach the
// server, and the user database keeps both.
TEST(CloudWindowStart, AStoreLockedAtStartSynchronisesOnceItIsFree) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::string home = ovtest::makeTempDir("lockedstart");
  const std::string user = foldersWithPendingFavourite(home);
  const std::string store = home + "/data/orvane/UserInfo.sqlite";
  ASSERT_TRUE(std::filesystem::exists(store));
  {
    StoreLocker locker(store, 12);
    ASSERT_TRUE(locker.locked());
    // Marks M42 viewed once it has launched and synchronised, then quits.
    WindowStartProgram driver(OV_CLOUD_DRIVER, home, "", {kWindowStartM42, "viewed"});
    EXPECT_EQ(driver.stop(false, 120), 0) << readWhole(home + "/err.txt");
  }
  EXPECT_NE(readWhole(home + "/err.txt").find("is kept out"), std::string::npos)
      << "the lock was gone before the program opened the store: " << readWhole(home + "/err.txt");
  EXPECT_TRUE(serverHoldsMark(user, "m_Favorite")) << readWhole(home + "/err.txt");
  EXPECT_TRUE(serverHoldsMark(user, "m_Viewed")) << readWhole(home + "/err.txt");
  // Started again, the store holds both marks.
  WindowStartProgram again(OV_CLOUD_DRIVER, home, "", {kWindowStartM42});
  EXPECT_EQ(again.stop(false, 120), 0);
  const std::string out = readWhole(home + "/out.txt");
  const size_t last = out.rfind("store ");
  ASSERT_NE(last, std::string::npos) << out;
  EXPECT_EQ(out.substr(last, out.find('\n', last) - last), "store favorite=1 viewed=1") << out;
}

namespace {

// Starts the test server again when a test that stopped it ends early.
struct TestServerBack {
  ~TestServerBack() {
    if (!ovtest::CouchServer::shared().running()) ovtest::CouchServer::shared().start();
  }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Polls `done` every quarter second while the program runs; the seconds it
// took, or -1 when it never held within `seconds`.
double pollWhile(WindowStartProgram& program, const std::function<bool()>& done, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  while (program.running() && secondsSince(start) < seconds) {
    if (done()) return secondsSince(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return -1;
}

void deleteDatabaseOf(const std::string& user) {
  ov::HttpClient http;
  ov::HttpRequest remove;
  remove.url = ovtest::CouchServer::shared().url() + "/orvane-" + user + "-orvane";
  remove.method = "DELETE";
  ASSERT_EQ(http.send(remove).status, 200);
}

}  // namespace

// The program starts before its server (a laptop whose server is not up
// yet): its first requests find nothing listening; the server comes 8 s
// after the program, and the favourite stored before the start is on the
// server within seconds of that, without a restart.
TEST(CloudWindowStart, AProgramStartedBeforeItsServerSyncsOnceTheServerComes) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  TestServerBack serverBack;
  const std::string home = ovtest::makeTempDir("beforeserver");
  const std::string user = foldersWithPendingFavourite(home);
  // In a window: its clock is the real one (a headless run's moves a frame at a time).
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  ovtest::CouchServer::shared().stop();
  const auto started = std::chrono::steady_clock::now();
  WindowStartProgram program(OV_ORVANE_BINARY, home, x.display(), {"--size", "320x240"});
  // Its first request has failed, and the server's 8 s have passed.
  ASSERT_GE(pollWhile(
                program,
                [&] {
                  return readWhole(home + "/err.txt").find("could not be made") != std::string::npos &&
                         secondsSince(started) >= 8;
                },
                60),
            0)
      << readWhole(home + "/err.txt");
  ASSERT_TRUE(ovtest::CouchServer::shared().start()) << ovtest::CouchServer::shared().error();
  const double after = pollWhile(
      program, [&] { return serverHoldsFavourite(user); }, 90);
  std::printf("[ note ] started %.1f s before its server; the favourite was on the server %.1f s after it came\n", 8.0,
              after);
  EXPECT_GE(after, 0) << "the program never synchronised; its log:\n" << readWhole(home + "/err.txt");
  // The retry delay doubles from 2 s: the try after the server came is at most 16 s away.
  EXPECT_LT(after, 20);
  EXPECT_EQ(program.stop(), 0) << readWhole(home + "/err.txt");
}

// The user's database is deleted from the server between two runs: the next
// run makes it again and every mark stored here goes up (the favourite of
// a run with the cloud off, the viewed mark of a run with it on).
TEST(CloudWindowStart, ARemadeDatabaseReceivesEveryStoredMark) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::string home = ovtest::makeTempDir("remade");
  const std::string user = foldersWithPendingFavourite(home);
  {
    WindowStartProgram driver(OV_CLOUD_DRIVER, home, "", {kWindowStartM42, "viewed"});
    EXPECT_EQ(driver.stop(false, 120), 0) << readWhole(home + "/err.txt");
  }
  ASSERT_TRUE(serverHoldsMark(user, "m_Favorite") && serverHoldsMark(user, "m_Viewed"));
  ASSERT_NO_FATAL_FAILURE(deleteDatabaseOf(user));
  ASSERT_FALSE(serverHoldsMark(user, "m_Favorite"));
  WindowStartProgram again(OV_CLOUD_DRIVER, home, "", {kWindowStartM42});
  EXPECT_EQ(again.stop(false, 120), 0) << readWhole(home + "/err.txt");
  EXPECT_TRUE(serverHoldsMark(user, "m_Favorite")) << readWhole(home + "/err.txt");
  EXPECT_TRUE(serverHoldsMark(user, "m_Viewed")) << readWhole(home + "/err.txt");
}

// The user's database is deleted from the server while the program runs in
// a window and the user does nothing: the program finds it gone, makes it
// again and sends every mark stored here (the favourite of a run with the
// cloud off, the viewed mark of a run with it on) within a minute.
TEST(CloudWindowStart, ADatabaseDeletedWhileRunningIsMadeAgainWithEveryMark) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::string home = ovtest::makeTempDir("deletedrunning");
  const std::string user = foldersWithPendingFavourite(home);
  {
    WindowStartProgram driver(OV_CLOUD_DRIVER, home, "", {kWindowStartM42, "viewed"});
    EXPECT_EQ(driver.stop(false, 120), 0) << readWhole(home + "/err.txt");
  }
  ASSERT_TRUE(serverHoldsMark(user, "m_Favorite") && serverHoldsMark(user, "m_Viewed"));
  // In a window: its clock is the real one (a headless run's moves a frame at a time).
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  WindowStartProgram program(OV_ORVANE_BINARY, home, x.display(), {"--size", "320x240"});
  // Started, synchronised, its live poll under way.
  pollWhile(
      program, [] { return false; }, 10);
  ASSERT_TRUE(program.running()) << readWhole(home + "/err.txt");
  ASSERT_NO_FATAL_FAILURE(deleteDatabaseOf(user));
  ASSERT_FALSE(serverHoldsMark(user, "m_Favorite"));
  const double took = pollWhile(
      program, [&] { return serverHoldsMark(user, "m_Favorite") && serverHoldsMark(user, "m_Viewed"); }, 75);
  std::printf("[ note ] the deleted database held every mark again %.1f s after it went\n", took);
  EXPECT_GE(took, 0) << "never made again; its log:\n" << readWhole(home + "/err.txt");
  EXPECT_LT(took, 60) << "not within a minute";
  EXPECT_EQ(program.stop(), 0) << readWhole(home + "/err.txt");
}

namespace {

// The test server behind a server on loopback that counts the writes
// (_bulk_docs) it passes on.
class CountingCouch {
 public:
  CountingCouch() {
    m_Server.any("/.*", [this](const ovtest::WebRequest& r) {
      if (r.method == "POST" && r.path.find("/_bulk_docs") != std::string::npos) ++m_Writes;
      ov::HttpClient http;
      ov::HttpRequest passed;
      // A live poll is passed on with a timeout of a second, so that none is
      // still waiting for the server when the test ends.
      static const std::regex longWait("timeout=[0-9]+");
      const std::string query = std::regex_replace(r.query, longWait, "timeout=1000");
      passed.url = ovtest::CouchServer::shared().url() + r.path + (query.empty() ? "" : "?" + query);
      passed.method = r.method;
      passed.body = r.body;
      passed.totalTimeout = 5;  // nothing waits longer than the live poll shortened here
      const ov::HttpResponse a = http.send(passed);
      ovtest::WebAnswer answer =
          ovtest::WebAnswer::content(std::string(a.body.begin(), a.body.end()), "application/json");
      answer.status = a.status ? static_cast<int>(a.status) : 502;
      return answer;
    });
  }
  std::string url() const { return m_Server.url(); }
  int writes() const { return m_Writes.load(); }

 private:
  std::atomic<int> m_Writes{0};
  ovtest::LoopbackServer m_Server;
};

}  // namespace

// The server's rules reject the favourite the program has to send: the
// program offers it a few times a minute, not in a loop, and once the
// server takes it the favourite goes up without a restart.
TEST(CloudWindowStart, ARejectingServerIsAskedAFewTimesAMinute) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::string home = ovtest::makeTempDir("rejecting");
  const std::string user = foldersWithPendingFavourite(home);
  const std::string db = "orvane-" + user + "-orvane";
  const std::string m42 = std::string("ATTR") + kWindowStartM42;
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, m42, "M42 is closed to marks"));
  CountingCouch counting;
  std::filesystem::create_directories(home + "/config/orvane");
  ov::Dict defaults{{"cloudServer", counting.url()}, {"cloudUser", user}};
  ASSERT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
  // In a window: its clock is the real one (a headless run's moves a frame at a time).
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  WindowStartProgram program(OV_ORVANE_BINARY, home, x.display(), {"--size", "320x240"});
  const double toFirst = pollWhile(
      program, [&] { return counting.writes() >= 1; }, 60);
  ASSERT_GE(toFirst, 0) << readWhole(home + "/err.txt");
  std::printf("[ note ] the first write came %.1f s after the start\n", toFirst);
  const auto first = std::chrono::steady_clock::now();
  // Offered again after 5 and 15 s (then 35 s, 75 s...): three writes in
  // the first 25 s with the first; a loop sends hundreds.
  pollWhile(
      program, [] { return false; }, 25);
  const int writes = counting.writes();
  std::printf("[ note ] a rejecting server got %d writes in the %.0f s after the first\n", writes, secondsSince(first));
  EXPECT_LE(writes, 4) << "offered in a loop";
  EXPECT_GE(writes, 2) << "never offered again";
  EXPECT_FALSE(serverHoldsFavourite(user));
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, m42, ""));
  const double took = pollWhile(
      program, [&] { return serverHoldsFavourite(user); }, 120);
  std::printf("[ note ] accepted: the favourite was on the server %.1f s after the rules went\n", took);
  EXPECT_GE(took, 0) << readWhole(home + "/err.txt");
  EXPECT_EQ(program.stop(), 0) << readWhole(home + "/err.txt");
}

namespace {

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Two computers on one account hold four favourites. The user's database is
// deleted from the server, whose rules then refuse one of the four; both
// programs start, make the database again and send their whole store in one
// save, of which the server takes three. Every favourite stays on both
// computers, the three stay on the server, and once the rules let it in the
// fourth goes up too.
TEST(CloudWindowStart, AStoreSentWholeWithOneFavouriteRefusedLosesNoneOnEitherComputer) {
  ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  const std::vector<std::string> objects{"11952", "16205", "10224", kWindowStartM42};  // M1, M13, M31, M42
  const std::string list = "11952,16205,10224," + std::string(kWindowStartM42);
  const std::string refused = "16205";
  const std::string user = windowStartUser();
  const std::string homeA = ovtest::makeTempDir("inpartA");
  const std::string homeB = ovtest::makeTempDir("inpartB");
  ASSERT_NO_FATAL_FAILURE(chooseCloud(homeA, user));
  ASSERT_NO_FATAL_FAILURE(chooseCloud(homeB, user));
  {
    WindowStartProgram marks(OV_CLOUD_DRIVER, homeA, "", {list, "favorite"});
    ASSERT_EQ(marks.stop(false, 120), 0) << readWhole(homeA + "/err.txt");
    WindowStartProgram fetches(OV_CLOUD_DRIVER, homeB, "", {list});
    ASSERT_EQ(fetches.stop(false, 120), 0) << readWhole(homeB + "/err.txt");
  }
  ASSERT_EQ(occurrences(readWhole(homeB + "/out.txt"), "store favorite=1"), 4u) << readWhole(homeB + "/out.txt");

  ASSERT_NO_FATAL_FAILURE(deleteDatabaseOf(user));
  const std::string db = "orvane-" + user + "-orvane";
  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "ATTR" + refused, "M13 is closed to marks"));
  {
    const std::vector<std::string> args{"--headless", "--frames", "1000000", "--size", "64x48"};
    WindowStartProgram a(OV_ORVANE_BINARY, homeA, "", args);
    WindowStartProgram b(OV_ORVANE_BINARY, homeB, "", args);
    const auto refusedIn = [](const std::string& home) {
      return readWhole(home + "/err.txt").find("rejected") != std::string::npos;
    };
    EXPECT_GE(pollWhile(
                  a, [&] { return refusedIn(homeA) && refusedIn(homeB); }, 90),
              0)
        << "A:\n"
        << readWhole(homeA + "/err.txt") << "\nB:\n"
        << readWhole(homeB + "/err.txt");
    // A moment for the fetches that follow the save (the live change of the
    // other's records).
    pollWhile(
        a, [] { return false; }, 2);
    EXPECT_EQ(a.stop(), 0) << readWhole(homeA + "/err.txt");
    EXPECT_EQ(b.stop(), 0) << readWhole(homeB + "/err.txt");
  }
  for (const std::string& uuid : objects) {
    if (uuid == refused) continue;
    EXPECT_TRUE(serverHoldsMark(user, "m_Favorite", uuid)) << uuid << " is gone from the server";
    EXPECT_EQ(ovtest::CouchServer::shared().deletedRevision(db, "ATTR" + uuid), "") << uuid;
  }

  ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(db, "ATTR" + refused, ""));
  for (const std::string& home : {homeA, homeB}) {
    SCOPED_TRACE(home);
    std::filesystem::remove(home + "/out.txt");
    WindowStartProgram again(OV_CLOUD_DRIVER, home, "", {list});
    EXPECT_EQ(again.stop(false, 120), 0) << readWhole(home + "/err.txt");
    const std::string out = readWhole(home + "/out.txt");
    EXPECT_EQ(occurrences(out, "store favorite=1"), 4u) << "a computer lost a favourite:\n" << out;
    EXPECT_EQ(occurrences(out, "table favorite=1"), 4u) << out;
  }
  for (const std::string& uuid : objects) EXPECT_TRUE(serverHoldsMark(user, "m_Favorite", uuid)) << uuid;
}
