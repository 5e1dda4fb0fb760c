// What the cloud synchronisation tells the user on the screen, read through
// the screen's views as a user meets them: a refused user name or password,
// an address that cannot be used; and what it never writes to the log.
//
// The cases with a login run again in a session bus of their own with
// gnome-keyring unlocked (a real Secret Service, the password stored with
// secret-tool as README tells the user) and a CouchDB test server of their
// own, whose admin is the user the program logs in as.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "TextAudit.h"
#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "catalogue/DatabaseManager.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVStoreNotice.h"
#include "core/FlatPillButton.h"
#include "core/RNBlurModalView.h"
#include "core/RNCloseButton.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Screen.h"
#include "platform/net/HttpClient.h"
#include "support/CouchServer.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"
#include "support/XServer.h"
#include "ui/OVDisplayManager.h"

// A namespace of its own: the test sources are built together.
namespace cloudnotices {

constexpr char kUser[] = "anna";
constexpr char kRightPassword[] = "right pw";
constexpr char kAccountNotice[] = "refused your user name or password";
constexpr int64_t kM42 = 11976;

// The message windows: a wide window and a portrait phone.
constexpr WindowKind kWindows[] = {{"1024x768", 1024, 768, false}, {"portrait phone", 390, 844, true}};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// True when this run is the one inside the keyring session: the test's body
// follows. Outside, runs the test again inside one and answers false once
// that run passed the test or failed it here.
bool inKeyringSession() {
  if (std::getenv("OV_CLOUD_KEYRING_SESSION")) return true;
  for (const char* tool : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"})
    if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
      ADD_FAILURE() << "no " << tool << " for the Secret Service: apt-get install dbus gnome-keyring libsecret-tools";
      return false;
    }
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const std::string home = ovtest::makeTempDir("keyring");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string script =
      "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 && "
      "OV_CLOUD_KEYRING_SESSION=1 '" +
      self + "' --gtest_filter=" + name;
  // The run is this one test, whichever shard of the binary this is.
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX HOME=" + home +
                              " XDG_RUNTIME_DIR=" + home + " dbus-run-session -- sh -c \"" + script + "\" > " + home +
                              "/out.txt 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = readFile(home + "/out.txt");
  const std::string tail = out.size() > 12000 ? out.substr(out.size() - 12000) : out;
  EXPECT_EQ(status, 0) << tail;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << tail;
  return false;
}

ovtest::CouchServer& server() { return ovtest::CouchServer::shared(); }

// The password of the user on the server, in the keyring, as README says.
void storePassword(const std::string& address, const std::string& user, const std::string& password) {
  const std::string command = "printf '%s' '" + password +
                              "' | secret-tool store --label='Orvane cloud' service orvane-cloud server '" + address +
                              "' user " + user;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The user becomes the server's admin: from now on the server takes only
// requests with the right password (this run's own server).
void makeLogin(const std::string& user, const std::string& password) {
  ov::HttpClient http;
  ov::HttpRequest request;
  request.url = server().url() + "/_config/admins/" + user;
  request.method = "PUT";
  request.body = "\"" + password + "\"";
  const ov::HttpResponse answer = http.send(request);
  ASSERT_EQ(answer.status, 200) << answer.error;
}

// The settings of the user folders in use point the cloud at `address`.
void useCloud(const std::string& address, const std::string& user = kUser) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set(ov::cloud::CloudDatabase::kServerKey, address);
  defaults.set(ov::cloud::CloudDatabase::kUserKey, user);
  ASSERT_TRUE(defaults.synchronize());
}

std::shared_ptr<ov::cloud::CouchDatabase> couch() {
  return std::dynamic_pointer_cast<ov::cloud::CouchDatabase>(ov::cloud::CloudDatabase::shared());
}

bool synced() {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  return sync && !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() &&
         !sync->fetchQueue().isSuspended();
}

// An alert on the screen now, with its texts as drawn.
struct Alert {
  const RNBlurModalView* layer = nullptr;
  std::vector<texttest::Text> texts;
  std::string all;  // the texts, a line each

  // The texts that do not show whole: larger than their box, or cut by the
  // window or the alert's box.
  std::vector<std::string> cut() const {
    std::vector<std::string> out;
    for (const auto& t : texts) {
      const ov::kit::Rect seen = texttest::intersect(t.box, t.clip);
      if (t.cut || seen.width + 0.5f < t.box.width || seen.height + 0.5f < t.box.height)
        out.push_back(texttest::describe(t));
    }
    return out;
  }
};

std::vector<Alert> alertsOnScreen() {
  std::vector<Alert> found;
  ov::kit::View& root = *ov::kit::Screen::main().rootView();
  const ov::kit::Rect window = texttest::windowRect(root, root.bounds());
  std::function<void(const ov::kit::View&)> walk = [&](const ov::kit::View& v) {
    if (v.isHidden()) return;
    if (auto* layer = dynamic_cast<const RNBlurModalView*>(&v)) {
      texttest::Walk texts;
      texts.visit(v, 1, window);
      Alert a{layer, texts.texts, {}};
      for (const auto& t : texts.texts) a.all += t.text + "\n";
      if (!a.texts.empty()) found.push_back(std::move(a));
      return;
    }
    for (const auto& s : v.subviews()) walk(*s);
  };
  walk(root);
  return found;
}

// The alerts on the screen whose texts hold `text`.
std::vector<Alert> alertsSaying(const std::string& text) {
  std::vector<Alert> out;
  for (Alert& a : alertsOnScreen())
    if (a.all.find(text) != std::string::npos) out.push_back(std::move(a));
  return out;
}

// Turns until `done` holds; false after `seconds` of real time (the cloud
// answers on threads of its own).
bool turnUntil(const std::function<void()>& turn, const std::function<bool()>& done, double seconds = 60) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    turn();
  }
  return true;
}

bool until(ShellHarness& shell, const std::function<bool()>& done, double seconds = 60) {
  return turnUntil([&] { shell.frames(1); }, done, seconds);
}

// The user database's files of a run, copied into the user folders in use
// (a folder that has synced before).
void copyUserDatabase(const std::string& from) {
  const std::filesystem::path to = DatabaseManager::databasePath();
  std::filesystem::create_directories(to.parent_path());
  for (const char* suffix : {"", "-wal", "-shm"})
    if (std::filesystem::exists(from + suffix))
      std::filesystem::copy_file(from + suffix, to.string() + suffix,
                                 std::filesystem::copy_options::overwrite_existing);
}

// The real program marks an object in user folders of its own, as another
// computer of the user's would; its exit status.
int markElsewhere(const std::string& address, const std::string& user) {
  const std::string home = ovtest::makeTempDir("elsewhere");
  std::filesystem::create_directories(home + "/config/orvane");
  ov::Dict defaults{{ov::cloud::CloudDatabase::kServerKey, address}, {ov::cloud::CloudDatabase::kUserKey, user}};
  EXPECT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
  const std::string command = "env XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " +
                              "timeout 120 " + OV_CLOUD_DRIVER + " " + std::to_string(kM42) + " favorite >" + home +
                              "/out.txt 2>" + home + "/err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << readFile(home + "/out.txt") << readFile(home + "/err.txt");
  return status;
}

bool tableShowsFavourite(int64_t uuid) {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT favorite FROM [attributed objects] WHERE uuid = ?1",
                                                            {uuid});
  return rows && !rows->empty() && ov::getString(rows->front(), "favorite").value_or("") == "1";
}

// On a fresh folder the first start asks the welcome question while the
// zone is refused: the account notice waits until the question is answered
// (a tap on "Later"), then shows whole.
void accountNoticeWaitsForTheWelcomeQuestion(const std::function<void()>& turn, ovtest::ScreenFinger finger) {
  constexpr char kWelcome[] = "Since this is your first time";
  ASSERT_TRUE(turnUntil(turn, [&] { return !alertsSaying(kWelcome).empty(); })) << "no welcome question";
  // The zone's request was refused and answered on the main thread.
  ASSERT_TRUE(turnUntil(turn, [] {
    auto cloud = couch();
    OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
    return cloud && sync && cloud->requestCount() >= 1 && !sync->setupQueue().isSuspended();
  }));
  const auto waited = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  turnUntil(turn, [&] { return std::chrono::steady_clock::now() > waited; });
  const std::vector<Alert> welcome = alertsSaying(kWelcome);
  ASSERT_EQ(welcome.size(), 1u);
  EXPECT_TRUE(alertsSaying(kAccountNotice).empty()) << "the notice is drawn over the welcome question";
  ASSERT_TRUE(welcome[0].layer->button2());
  ASSERT_TRUE(finger.tap(*welcome[0].layer->button2()));
  ASSERT_TRUE(turnUntil(turn, [&] { return alertsSaying(kWelcome).empty() && !alertsSaying(kAccountNotice).empty(); }))
      << "no notice after the question";
  const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  turnUntil(turn, [&] { return std::chrono::steady_clock::now() > settled; });
  const std::vector<Alert> told = alertsSaying(kAccountNotice);
  ASSERT_EQ(told.size(), 1u);
  for (const std::string& cut : told[0].cut()) ADD_FAILURE() << cut << " does not show whole";
}

// A folder that has synced before, nothing pending, and a wrong password in
// the keyring: the launch fetch is refused, and the screen says so whole,
// once, however often the synchronisation tries again.
TEST(CloudNotices, AWrongPasswordIsToldOnceOnAFolderThatSyncedBefore) {
  if (!inKeyringSession()) return;
  ASSERT_TRUE(server().running()) << server().error();
  ASSERT_NO_FATAL_FAILURE(makeLogin(kUser, kRightPassword));
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    storePassword(server().url(), kUser, kRightPassword);
    std::string stored;
    {
      ShellHarness first(kind.width, kind.height, {}, kind.phone);
      useCloud(server().url());
      ASSERT_TRUE(first.start());
      ASSERT_TRUE(until(first, synced)) << "the first start never synchronised";
      EXPECT_TRUE(alertsSaying(kAccountNotice).empty());
      stored = DatabaseManager::databasePath();
    }
    storePassword(server().url(), kUser, "wrong pw");
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    copyUserDatabase(stored);
    useCloud(server().url());
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(until(shell, [] { return !alertsSaying(kAccountNotice).empty(); })) << "no notice on the screen";
    shell.frames(30);
    std::vector<Alert> told = alertsSaying(kAccountNotice);
    ASSERT_EQ(told.size(), 1u);
    for (const std::string& cut : told[0].cut()) ADD_FAILURE() << cut << " does not show whole";
    keepPicture(shell.picture(), std::string("cloud-account-notice-") + (kind.phone ? "phone" : "wide"));

    // Closed with its cross; the synchronisation tries twice more (and its
    // watcher too): the notice stays away.
    ASSERT_TRUE(shell.finger().tap(*told[0].layer->dismissButton()));
    ASSERT_TRUE(until(shell, [] { return alertsSaying(kAccountNotice).empty(); }));
    const int requests = couch()->requestCount();
    ASSERT_TRUE(until(shell, [&] { return couch()->requestCount() >= requests + 2; })) << "never tried again";
    shell.frames(60);
    EXPECT_TRUE(alertsSaying(kAccountNotice).empty()) << "told again";
  }
}

// The password is wrong at start; the user stores the right one while the
// program runs. The next try reads it: the mark another computer made
// arrives without a restart.
TEST(CloudNotices, ACorrectedPasswordIsUsedAtTheNextTryWithoutARestart) {
  if (!inKeyringSession()) return;
  ASSERT_TRUE(server().running()) << server().error();
  ASSERT_NO_FATAL_FAILURE(makeLogin(kUser, kRightPassword));
  storePassword(server().url(), kUser, kRightPassword);
  ASSERT_EQ(markElsewhere(server().url(), kUser), 0);

  storePassword(server().url(), kUser, "wrong pw");
  ShellHarness shell(1024, 768);
  useCloud(server().url());
  ASSERT_TRUE(shell.start());
  ASSERT_TRUE(until(shell, [] { return !alertsSaying(kAccountNotice).empty(); })) << "no notice on the screen";
  EXPECT_FALSE(tableShowsFavourite(kM42));

  storePassword(server().url(), kUser, kRightPassword);
  EXPECT_TRUE(until(shell, [] { return tableShowsFavourite(kM42); })) << "the mark never arrived";
  // The page is stored before the fetch that brought it ends.
  EXPECT_TRUE(until(shell, synced)) << "the synchronisation never settled";
}

// Addresses the cloud refuses leave it off, and say so on the screen, whole,
// once a start; the log holds the address cut short and without the
// password written into it.
TEST(CloudNotices, ARefusedAddressIsToldOnTheScreenAndLoggedShort) {
  const std::string longAddress(10000, 'a');
  const std::string addresses[] = {"ftp://x", "http://example.org", longAddress, "http://anna:secret@example.org"};
  for (const WindowKind& kind : kWindows)
    for (const std::string& address : addresses) {
      SCOPED_TRACE(std::string(kind.what) + " " + address.substr(0, 40));
      OVStoreNotice::resetForTesting();
      ovtest::LogCapture log;
      ShellHarness shell(kind.width, kind.height, {}, kind.phone);
      useCloud(address);
      ASSERT_TRUE(shell.start());
      ASSERT_TRUE(until(
          shell, [] { return !alertsSaying("address cannot be used").empty(); }, 20))
          << "no notice on the screen";
      shell.frames(30);
      const std::vector<Alert> told = alertsSaying("address cannot be used");
      ASSERT_EQ(told.size(), 1u) << "once a start";
      for (const std::string& cut : told[0].cut()) ADD_FAILURE() << cut << " does not show whole";
      EXPECT_EQ(told[0].all.find("secret"), std::string::npos) << told[0].all;
      if (&address == &addresses[2])
        keepPicture(shell.picture(), std::string("cloud-address-notice-") + (kind.phone ? "phone" : "wide"));
      for (const std::string& line : log.lines()) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
      }
    }
}

// The password written into the address: the program logs in with it and
// synchronises, and the log never shows it.
TEST(CloudNotices, APasswordInTheAddressNeverReachesTheLog) {
  if (!inKeyringSession()) return;
  ASSERT_TRUE(server().running()) << server().error();
  ASSERT_NO_FATAL_FAILURE(makeLogin("user", "secret"));
  const std::string address = "http://user:secret@127.0.0.1:" + std::to_string(server().port());
  const std::string home = ovtest::makeTempDir("inaddress");
  std::filesystem::create_directories(home + "/config/orvane");
  ov::Dict defaults{{ov::cloud::CloudDatabase::kServerKey, address}, {ov::cloud::CloudDatabase::kUserKey, "user"}};
  ASSERT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
  const std::string command = "env XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " +
                              "timeout 120 " + OV_CLOUD_DRIVER + " " + std::to_string(kM42) + " favorite >" + home +
                              "/out.txt 2>" + home + "/err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(home + "/err.txt");
  const std::string err = readFile(home + "/err.txt");
  EXPECT_NE(err.find("cloud: the server http://127.0.0.1:"), std::string::npos) << err;
  EXPECT_EQ(err.find("secret"), std::string::npos) << err;
  EXPECT_NE(readFile(home + "/out.txt").find("store favorite=1"), std::string::npos);
  // The mark reached the server: the address's login was used.
  ov::HttpClient http;
  ov::HttpRequest request;
  request.url = server().url() + "/" + ov::cloud::CouchDatabase::databaseName("user", "orvane") + "/_all_docs";
  request.userPassword = "user:secret";
  const ov::HttpResponse answer = http.send(request);
  EXPECT_EQ(answer.status, 200);
  EXPECT_NE(std::string(answer.body.begin(), answer.body.end()).find("ATTR11976"), std::string::npos);
}

// The fresh folder on a portrait phone (headless) and in a window of
// 1024x768 on an X server.
TEST(CloudNotices, OnAFreshFolderTheAccountNoticeWaitsForTheWelcomeQuestion) {
  if (!inKeyringSession()) return;
  ASSERT_TRUE(server().running()) << server().error();
  ASSERT_NO_FATAL_FAILURE(makeLogin(kUser, kRightPassword));
  storePassword(server().url(), kUser, "wrong pw");
  {
    SCOPED_TRACE("portrait phone");
    ShellHarness shell(390, 844, {}, true, true);
    useCloud(server().url());
    ASSERT_TRUE(shell.start());
    accountNoticeWaitsForTheWelcomeQuestion([&] { shell.frames(1); }, shell.finger());
    keepPicture(shell.picture(), "cloud-account-notice-fresh-phone");
  }
  SCOPED_TRACE("window");
  ovtest::XServer x("1280x1024x24");
  ASSERT_TRUE(x.running()) << x.error();
  setenv("DISPLAY", x.display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  ovtest::isolateUserFolders();
  useCloud(server().url());
  OVShellOptions options;
  options.headless = false;
  options.frames = 0;
  options.width = 1024;
  options.height = 768;
  {
    OVShell shell(options);
    ASSERT_TRUE(shell.start());
    ASSERT_FALSE(shell.surface().isHeadless());
    auto turn = [&] { shell.turn(); };
    ovtest::ScreenFinger finger([&](const ov::SurfaceEvent& e) { shell.surface().queueEvent(e); },
                                [&](double seconds) {
                                  const auto end =
                                      std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                                  turnUntil(turn, [&] { return std::chrono::steady_clock::now() > end; });
                                });
    accountNoticeWaitsForTheWelcomeQuestion(turn, finger);
    shell.finish();
    shell.surface().makeCurrent();
    OVShell::resetForTesting();
  }
  unsetenv("DISPLAY");
}

}  // namespace cloudnotices

namespace cloudnotices {

constexpr char kFailed[] = "could not be synchronised with the cloud server";

// Nothing listens at the address (the connection is refused): the request
// that makes the user's database fails, and the screen says so, whole and
// once, in a wide window and on a portrait phone, while the synchronisation
// keeps trying.
TEST(CloudNotices, AServerThatDoesNotAnswerIsToldOnTheScreenOnce) {
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    OVStoreNotice::resetForTesting();
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    useCloud("http://127.0.0.1:1");
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(until(
        shell, [&] { return !alertsSaying(kFailed).empty(); }, 30))
        << "no notice on the screen";
    shell.frames(30);
    std::vector<Alert> told = alertsSaying(kFailed);
    ASSERT_EQ(told.size(), 1u);
    for (const std::string& cut : told[0].cut()) ADD_FAILURE() << cut << " does not show whole";
    EXPECT_NE(told[0].all.find("cannot be reached"), std::string::npos) << told[0].all;
    keepPicture(shell.picture(), std::string("cloud-unreachable-notice-") + (kind.phone ? "phone" : "wide"));

    // Closed with its cross; the next try fails the same way: told no more.
    ASSERT_TRUE(shell.finger().tap(*told[0].layer->dismissButton()));
    ASSERT_TRUE(until(shell, [&] { return alertsSaying(kFailed).empty(); }));
    const int requests = couch()->requestCount();
    ASSERT_TRUE(until(
        shell, [&] { return couch()->requestCount() > requests; }, 30))
        << "never tried again";
    shell.frames(30);
    EXPECT_TRUE(alertsSaying(kFailed).empty()) << "told again";
  }
}

}  // namespace cloudnotices

namespace cloudnotices {

constexpr int64_t kPollux = 137785;  // in the shipped catalogue's SimpleStarlikeObjects

// User folders whose user database holds a favourite of `uuid` made with the
// cloud off, pending; the path of that database.
std::string pendingFavouriteOf(int64_t uuid) {
  const std::string home = ovtest::makeTempDir("pending");
  std::filesystem::create_directories(home + "/config/orvane");
  EXPECT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", ov::Dict{}));
  const std::string command = "env XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " +
                              "timeout 120 " + OV_CLOUD_DRIVER + " " + std::to_string(uuid) + " favorite >" + home +
                              "/out.txt 2>" + home + "/err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << readFile(home + "/err.txt");
  return home + "/data/orvane/" + DatabaseManager::kFilename;
}

// The server's rules reject the favourite of Pollux this computer has to
// send: the notice on the screen names the star as the lists name it, not
// by its record, whole, in a wide window and on a portrait phone.
TEST(CloudNotices, ARejectedChangeIsToldByTheNameOfItsObject) {
  ASSERT_TRUE(server().running()) << server().error();
  constexpr char kRejected[] = "did not take a change";
  const std::string record = "ATTR" + std::to_string(kPollux);
  const std::string pending = pendingFavouriteOf(kPollux);
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    OVStoreNotice::resetForTesting();
    const std::string user = ovtest::uniqueUser("rejected");
    ASSERT_TRUE(server().setRejection(ov::cloud::CouchDatabase::databaseName(user, "orvane"), record,
                                      "marks of this star are closed"));
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    copyUserDatabase(pending);
    useCloud(server().url(), user);
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(until(
        shell, [&] { return !alertsSaying(kRejected).empty(); }, 60))
        << "no notice on the screen";
    shell.frames(30);
    const std::vector<Alert> told = alertsSaying(kRejected);
    ASSERT_EQ(told.size(), 1u);
    for (const std::string& cut : told[0].cut()) ADD_FAILURE() << cut << " does not show whole";
    EXPECT_NE(told[0].all.find("Pollux"), std::string::npos) << told[0].all;
    EXPECT_EQ(told[0].all.find(record), std::string::npos) << told[0].all;
    EXPECT_NE(told[0].all.find("marks of this star are closed"), std::string::npos) << told[0].all;
  }
}

// The disk is full and the cloud server is not up: the stores' notices say
// the run's changes are not stored in their files, and the cloud's notice
// does not say they are kept on this computer. Every notice of the start,
// read one at a time as the user closes each, whole, in a wide window and on
// a portrait phone.
TEST(CloudNotices, OnAFullDiskTheNoticesAgreeOnWhereChangesAreKept) {
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    OVStoreNotice::resetForTesting();
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    useCloud("http://127.0.0.1:1");
    std::vector<std::string> read;
    {
      ovtest::FullDisk full;
      ASSERT_TRUE(shell.start());
      bool cloudTold = false;
      for (int notice = 0; notice < 6 && !cloudTold; ++notice) {
        if (!until(
                shell, [] { return !alertsOnScreen().empty(); }, 30))
          break;
        shell.frames(30);  // grown
        const std::vector<Alert> shown = alertsOnScreen();
        ASSERT_EQ(shown.size(), 1u) << "notices drawn over each other";
        for (const std::string& cut : shown[0].cut()) ADD_FAILURE() << cut << " does not show whole";
        read.push_back(shown[0].all);
        cloudTold = shown[0].all.find(kFailed) != std::string::npos;
        const std::string text = shown[0].all;
        ASSERT_TRUE(shell.finger().tap(*shown[0].layer->dismissButton())) << "the close button is covered";
        ASSERT_TRUE(until(shell, [&] {
          const std::vector<Alert> now = alertsOnScreen();
          return now.empty() || now[0].all != text;
        }));
      }
    }
    bool notStored = false, failed = false;
    for (const std::string& text : read) {
      notStored |= text.find("changes are not stored in the file") != std::string::npos;
      failed |= text.find(kFailed) != std::string::npos;
      EXPECT_EQ(text.find("kept on this computer"), std::string::npos) << text;
    }
    EXPECT_TRUE(notStored) << testing::PrintToString(read);
    EXPECT_TRUE(failed) << testing::PrintToString(read);
  }
}

}  // namespace cloudnotices
