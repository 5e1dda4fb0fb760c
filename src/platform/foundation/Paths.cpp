#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace ov {
namespace {

// The passwd entry's home folder of the user running the program.
std::string passwdHome() {
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string();
}

std::string (*g_PasswdHome)() = &passwdHome;

// An environment variable naming a folder: only an absolute path counts (a
// relative one would move with the working folder, and the XDG base
// directory rule says to ignore it).
std::optional<std::string> absoluteFolder(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  if (v[0] != '/') {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> guard(lock);
    if (told.insert(name).second) OV_LOG_WARN("$%s (%s) is not an absolute path; ignored", name, v);
    return std::nullopt;
  }
  return std::string(v);
}

std::string ensureDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

std::mutex g_ScratchLock;
std::string g_Scratch;
bool g_NoHome = false;  // the run's stores are not kept

void removeScratch() {
  std::lock_guard<std::mutex> lock(g_ScratchLock);
  std::error_code ec;
  if (!g_Scratch.empty()) fs::remove_all(g_Scratch, ec);
}

// Without a home folder nothing is stored: the run's stores live in a folder
// of its own, private to the user, made afresh and removed when the program
// ends (never a shared folder that another user could prepare).
std::string scratchDir() {
  std::lock_guard<std::mutex> lock(g_ScratchLock);
  if (!g_Scratch.empty()) return g_Scratch;
  g_NoHome = true;
  const std::string tmp = absoluteFolder("TMPDIR").value_or("/tmp");
  std::string pattern = tmp + "/orvane-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    OV_LOG_ERROR("no home folder, and no private folder could be made in %s: nothing can be stored", tmp.c_str());
    // A folder nobody can make, not even root: every store finds it
    // unusable and works in memory (never the root folder).
    g_Scratch = "/proc/self/no-folder";
    return g_Scratch;
  }
  g_Scratch = pattern;
  static bool removedAtExit = false;
  if (!std::exchange(removedAtExit, true)) std::atexit(removeScratch);
  OV_LOG_ERROR(
      "no home folder ($HOME is not set and the user has no passwd entry): nothing is stored; this run keeps its "
      "settings and favourites in %s, removed when it ends",
      g_Scratch.c_str());
  return g_Scratch;
}

// $<variable>, else the home folder's `underHome`, else the run's own folder.
std::string baseFolder(const char* variable, const char* underHome) {
  if (auto folder = absoluteFolder(variable)) return *folder;
  const std::string home = Paths::homeDir();
  if (!home.empty()) return home + underHome;
  return scratchDir();
}

}  // namespace

std::string Paths::homeDir() {
  if (auto home = absoluteFolder("HOME")) return *home;
  const std::string home = g_PasswdHome();
  return home.starts_with('/') ? home : std::string();
}

bool Paths::storesLastOnlyThisRun() {
  std::lock_guard<std::mutex> lock(g_ScratchLock);
  return g_NoHome;
}

void Paths::setPasswdHomeForTesting(std::string (*lookup)()) {
  g_PasswdHome = lookup ? lookup : &passwdHome;
  removeScratch();
  std::lock_guard<std::mutex> lock(g_ScratchLock);
  g_Scratch.clear();
  g_NoHome = false;
}

std::string Paths::documentsDir() { return ensureDir(baseFolder("XDG_DATA_HOME", "/.local/share") + "/orvane"); }

std::string Paths::configDir() { return ensureDir(baseFolder("XDG_CONFIG_HOME", "/.config") + "/orvane"); }

std::string Paths::resourcesDir() {
  if (const char* env = std::getenv("ORVANE_RESOURCES"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir : {exe.parent_path() / "resources", exe.parent_path() / "../resources"})
      if (fs::is_directory(dir, ec)) return fs::weakly_canonical(dir, ec).string();
  }
#ifdef OV_SOURCE_RESOURCES_DIR
  return OV_SOURCE_RESOURCES_DIR;
#else
  return "resources";
#endif
}

std::string Paths::resourcePath(const std::string& name, const std::string& type) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return {};
  std::string file = name;
  if (!type.empty() && !(file.size() > type.size() + 1 && file.ends_with("." + type))) file += "." + type;
  // Resources are looked up by file name anywhere below the bundle's root,
  // the root first. The bundle does not change while the program runs, so
  // its files are listed once per root.
  const fs::path root = resourcesDir();
  std::error_code ec;
  if (fs::is_regular_file(root / file, ec)) return (root / file).string();
  static std::mutex lock;
  static std::map<std::string, std::map<std::string, std::string>> indexes;
  std::lock_guard<std::mutex> guard(lock);
  auto [entry, made] = indexes.try_emplace(root.string());
  std::map<std::string, std::string>& index = entry->second;
  if (made) {
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) index.try_emplace(it->path().filename().string(), it->path().string());
    }
  }
  auto found = index.find(file);
  return found == index.end() ? std::string() : found->second;
}

std::string Paths::fileOrResourcePath(const std::string& name, const std::string& type) {
  if (!name.starts_with('/')) return resourcePath(name, type);
  const std::string file = type.empty() || name.ends_with("." + type) ? name : name + "." + type;
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : std::string();
}

}  // namespace ov
