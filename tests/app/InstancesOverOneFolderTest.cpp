#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

// Instances of the real program running at the same time over one user
// folder, as two windows of one user do.

namespace {

namespace fs = std::filesystem;

// Built beside the cloud driver.
std::string settingsDriver() { return (fs::path(OV_CLOUD_DRIVER).parent_path() / "settings_driver").string(); }

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool appears(const std::string& path, int seconds) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(50)))
    if (fs::exists(path)) return true;
  return false;
}

// One run of the program in the user's folders, held open until told to
// quit (a hung run is ended after three minutes and fails).
class Instance {
 public:
  Instance(std::string home, const std::string& name, std::string url = {})
      : m_Home(std::move(home)), m_Dir(m_Home + "/" + name), m_Url(std::move(url)) {
    fs::create_directories(m_Dir);
  }
  ~Instance() {
    quit();
    finish();
  }
  void start() {
    m_Thread = std::thread([this] {
      const std::string cmd =
          "timeout -s KILL 180 env DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + m_Home + "/no-bus XDG_DATA_HOME=" + m_Home +
          "/data XDG_CONFIG_HOME=" + m_Home + "/config " + settingsDriver() + " " + m_Dir + "/ready " + m_Dir + "/go" +
          (m_Url.empty() ? "" : " '" + m_Url + "'") + " >" + m_Dir + "/out.txt 2>" + m_Dir + "/err.txt";
      m_Status = std::system(cmd.c_str());
    });
  }
  bool ready() { return appears(m_Dir + "/ready", 150); }
  void quit() { std::ofstream(m_Dir + "/go") << "go\n"; }
  int finish() {
    if (m_Thread.joinable()) m_Thread.join();
    return m_Status;
  }
  std::string out() const { return slurp(m_Dir + "/out.txt") + slurp(m_Dir + "/err.txt"); }
  // Starts, quits at once, answers the output.
  std::string runThrough() {
    quit();
    start();
    EXPECT_EQ(finish(), 0) << out();
    return slurp(m_Dir + "/out.txt");
  }

 private:
  std::string m_Home, m_Dir, m_Url;
  std::thread m_Thread;
  int m_Status = -1;
};

}  // namespace

// Two instances started together: A is aimed at a star (its flags turn star
// names on), B at a meteor shower (meteor showers on). A quits first, B
// later. B saves only what it changed, so the next start shows both.
TEST(InstancesOverOneFolder, TheLaterQuitKeepsTheEarliersFlags) {
  const std::string home = ovtest::makeTempDir("instances");
  EXPECT_NE(Instance(home, "first").runThrough().find("flags StarNames=0 MeteorShowers=0"), std::string::npos)
      << "the first start shows neither";

  Instance a(home, "a", "orvane://commandURL?ra=6.7525&dec=-16.7161&class=3");
  Instance b(home, "b", "orvane://commandURL?ra=7.6&dec=32.0&class=8");
  a.start();
  b.start();
  ASSERT_TRUE(a.ready()) << a.out();
  ASSERT_TRUE(b.ready()) << b.out();
  ASSERT_NE(a.out().find("StarNames=1"), std::string::npos) << "the aim turned star names on: " << a.out();
  a.quit();
  EXPECT_EQ(a.finish(), 0) << a.out();
  b.quit();
  EXPECT_EQ(b.finish(), 0) << b.out();

  const std::string again = Instance(home, "again").runThrough();
  EXPECT_NE(again.find("flags StarNames=1 MeteorShowers=1"), std::string::npos) << again;
}

// First starts at once in one user folder: one instance makes the working
// copy of the catalogue while the others wait for it, then all run on it.
// None reports a catalogue problem, nothing is set aside and no half-made
// copy stays; a later start finds the copy sound.
TEST(InstancesOverOneFolder, FirstStartsAtOnceShareOneSoundCatalogue) {
  const std::string home = ovtest::makeTempDir("firststarts");
  std::vector<std::unique_ptr<Instance>> starts;
  for (const char* name : {"a", "b", "c"}) starts.push_back(std::make_unique<Instance>(home, name));
  for (auto& s : starts) s->start();
  for (auto& s : starts) ASSERT_TRUE(s->ready()) << s->out();
  for (auto& s : starts) s->quit();
  for (auto& s : starts) {
    EXPECT_EQ(s->finish(), 0) << s->out();
    EXPECT_EQ(s->out().find("catalogue:"), std::string::npos) << s->out();
  }
  for (const auto& e : fs::recursive_directory_iterator(home + "/data")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".incoming"), std::string::npos) << e.path();
    EXPECT_EQ(name.find(".damaged"), std::string::npos) << e.path();
  }
  Instance later(home, "later");
  later.runThrough();
  EXPECT_EQ(later.out().find("catalogue:"), std::string::npos) << later.out();
}
