#pragma once
// The user's small settings: typed values under string keys, kept in a
// property list in the configuration folder.

#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/Value.h"

namespace ov {

class UserDefaults {
 public:
  // The store at Paths::configDir()/defaults.plist, loaded on first use.
  static UserDefaults& standard();
  // Tests: the next standard() reads the file of the current configuration folder.
  static void resetStandardForTesting();
  // A store over another file (tests).
  explicit UserDefaults(std::string path);
  // A save that still waits for the file's lock is made now (see SharedSettings).
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  std::optional<Value> get(const std::string& key) const;
  int64_t getInt(const std::string& key, int64_t fallback = 0) const;
  double getDouble(const std::string& key, double fallback = 0) const;
  bool getBool(const std::string& key, bool fallback = false) const;
  std::string getString(const std::string& key, const std::string& fallback = {}) const;

  void set(const std::string& key, Value value);
  void remove(const std::string& key);

  // Writes what changed here over the file's values (see SharedSettings);
  // answers whether the store is on disk, or will be once another instance
  // lets go of the file's lock. Never while the file the store started from
  // is there but could not be read (it keeps what it holds).
  bool synchronize();
  // Re-reads the file (tests; a damaged file is set aside and the store starts empty).
  void reload();

  const std::string& path() const { return m_Path; }
  // What the last read of the file found (SettingsFile: missing, read, set
  // aside as damaged, or unreadable); its value: as read or last written.
  const SettingsFile::Read& fileRead() const { return m_File; }

 private:
  void load();
  std::string m_Path;
  mutable std::mutex m_Lock;
  Dict m_Values;
  bool m_Dirty = false;
  SettingsFile::Read m_File;
};

}  // namespace ov
