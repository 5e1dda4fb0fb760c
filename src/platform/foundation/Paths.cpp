#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace ov {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string ensureDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

}  // namespace

std::string Paths::homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/tmp";
}

std::string Paths::documentsDir() { return ensureDir(envOr("XDG_DATA_HOME", homeDir() + "/.local/share") + "/orvane"); }

std::string Paths::configDir() { return ensureDir(envOr("XDG_CONFIG_HOME", homeDir() + "/.config") + "/orvane"); }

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
