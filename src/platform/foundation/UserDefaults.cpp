#include "platform/foundation/UserDefaults.h"

#include <memory>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/SharedSettings.h"

namespace ov {

namespace {
std::mutex g_standardLock;
std::unique_ptr<UserDefaults>& standardInstance() {
  static std::unique_ptr<UserDefaults> instance;
  return instance;
}
}  // namespace

UserDefaults& UserDefaults::standard() {
  std::lock_guard<std::mutex> lock(g_standardLock);
  auto& instance = standardInstance();
  if (!instance) instance = std::make_unique<UserDefaults>(Paths::configDir() + "/defaults.plist");
  return *instance;
}

void UserDefaults::resetStandardForTesting() {
  std::lock_guard<std::mutex> lock(g_standardLock);
  standardInstance().reset();
}

UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path)) { load(); }

UserDefaults::~UserDefaults() { SharedSettings::storeGone(this); }

void UserDefaults::load() {
  m_Values.clear();
  m_Dirty = false;
  SettingsFile::Read file = SettingsFile::read(m_Path, [](const Value& v) { return v.dict() != nullptr; });
  if (file.outcome == SettingsFile::Outcome::Read) m_Values = *file.value.dict();
  // The values as read stay in m_File: what differs from them is this
  // store's change, the only thing synchronize writes over the file.
  file.value = Value(m_Values);
  m_File = std::move(file);
}

void UserDefaults::reload() {
  std::lock_guard<std::mutex> lock(m_Lock);
  load();
}

std::optional<Value> UserDefaults::get(const std::string& key) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return std::nullopt;
  return it->second;
}

int64_t UserDefaults::getInt(const std::string& key, int64_t fallback) const {
  auto v = get(key);
  return v ? v->toInt(fallback) : fallback;
}

double UserDefaults::getDouble(const std::string& key, double fallback) const {
  auto v = get(key);
  return v ? v->toDouble(fallback) : fallback;
}

bool UserDefaults::getBool(const std::string& key, bool fallback) const {
  auto v = get(key);
  return v ? v->toBool(fallback) : fallback;
}

std::string UserDefaults::getString(const std::string& key, const std::string& fallback) const {
  auto v = get(key);
  return v && v->isString() ? *v->string() : fallback;
}

void UserDefaults::set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Values[key] = std::move(value);
  m_Dirty = true;
}

void UserDefaults::remove(const std::string& key) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Dirty |= m_Values.erase(key) > 0;
}

bool UserDefaults::synchronize() {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (!m_Dirty) return true;
  // A file that is there but could not be read keeps what it holds.
  if (m_File.outcome == SettingsFile::Outcome::Unreadable) return false;
  // Another instance of the program may have written the file since it was
  // read: only the keys changed here go over what it holds now.
  const Dict& base = *m_File.value.dict();
  const SharedSettings::Outcome outcome = SharedSettings::update(m_Path, [&](std::optional<Dict> onDisk) {
    // Nothing there (or damage set aside): this store's values are all there is.
    return onDisk ? SharedSettings::changedKeysOver(base, m_Values, std::move(*onDisk)) : m_Values;
  });
  switch (outcome) {
    case SharedSettings::Outcome::Written: break;
    case SharedSettings::Outcome::Failed: return false;
    case SharedSettings::Outcome::Waiting:
      // Kept, and written once the other instance lets the file go.
      SharedSettings::saveLater(this, m_Path, [this] { synchronize(); });
      return true;
  }
  m_File.value = Value(m_Values);
  m_Dirty = false;
  return true;
}

}  // namespace ov
