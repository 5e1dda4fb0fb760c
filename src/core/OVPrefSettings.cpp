#include "core/OVPrefSettings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "core/OVState.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/SharedSettings.h"

namespace {

// Each store's flags and values as it last read or wrote them: what differs
// from these is the store's own change, the only thing a save writes over a
// file another instance of the program may have written since. Nothing for
// a store that was never restored.
struct Stored {
  std::array<uint64_t, OVPrefSettings::kWords> flags{};
  ov::Dict values;
};
std::mutex g_StoredLock;
// Never destroyed: a store that outlives it at exit still leaves it.
std::map<const OVPrefSettings*, Stored>& storedByStore() {
  static auto& stored = *new std::map<const OVPrefSettings*, Stored>;
  return stored;
}

void remember(const OVPrefSettings* store, const std::array<uint64_t, OVPrefSettings::kWords>& flags,
              const ov::Dict& values) {
  std::lock_guard<std::mutex> lock(g_StoredLock);
  storedByStore()[store] = Stored{flags, values};
}

std::optional<Stored> remembered(const OVPrefSettings* store) {
  std::lock_guard<std::mutex> lock(g_StoredLock);
  auto it = storedByStore().find(store);
  if (it == storedByStore().end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::unique_ptr<OVPrefSettings> OVPrefSettings::getObject(const std::string& name) {
  return std::make_unique<OVPrefSettings>(name);
}

OVPrefSettings::OVPrefSettings(std::string name) : m_PrefsFileName(std::move(name)) {
  // A new store has read nothing (an earlier one may have lived at this address).
  std::lock_guard<std::mutex> lock(g_StoredLock);
  storedByStore().erase(this);
}

OVPrefSettings::~OVPrefSettings() {
  ov::SharedSettings::storeGone(this);
  std::lock_guard<std::mutex> lock(g_StoredLock);
  storedByStore().erase(this);
}

std::string OVPrefSettings::filePath() const { return getDocumentsPath() + "/" + m_PrefsFileName + ".plist"; }

bool OVPrefSettings::restore() {
  const ov::SettingsFile::Read file =
      ov::SettingsFile::read(filePath(), [](const ov::Value& v) { return v.dict() != nullptr; });
  m_FileOutcome = file.outcome;
  // A damaged file must not stop the program nor be overwritten unseen: it
  // is kept aside and the store starts from the defaults.
  if (file.outcome == ov::SettingsFile::Outcome::SetAside) m_SetAsidePath = file.setAside;
  if (file.outcome != ov::SettingsFile::Outcome::Read) {
    // Nothing read: the store as it stands is where this instance starts.
    if (file.outcome != ov::SettingsFile::Outcome::Unreadable) remember(this, m_StateFlags, m_Dictionary);
    return false;
  }
  const ov::Value* root = &file.value;
  for (const auto& [key, value] : *root->dict()) {
    if (key == "flag") continue;
    m_Dictionary[key] = value;
  }
  if (const ov::Value* flag = ov::find(*root->dict(), "flag"); flag && flag->data()) {
    const ov::Data& bytes = *flag->data();
    const size_t n = std::min<size_t>(bytes.size(), kBytes);
    for (size_t i = 0; i < n; ++i) {
      uint64_t& word = m_StateFlags[i / 8];
      const int shift = static_cast<int>(i % 8) * 8;
      word = (word & ~(uint64_t{0xff} << shift)) | (uint64_t{bytes[i]} << shift);
    }
  }
  remember(this, m_StateFlags, m_Dictionary);
  return true;
}

ov::Data OVPrefSettings::flagBytes() const {
  ov::Data bytes(kBytes);
  for (size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<uint8_t>(m_StateFlags[i / 8] >> ((i % 8) * 8));
  return bytes;
}

bool OVPrefSettings::save() {
  // A file that is there but could not be read keeps what it holds.
  if (m_FileOutcome == ov::SettingsFile::Outcome::Unreadable) return false;
  const std::optional<Stored> base = remembered(this);
  const ov::SharedSettings::Outcome outcome =
      ov::SharedSettings::update(filePath(), [&](std::optional<ov::Dict> onDisk) {
        if (!onDisk || !base) {
          ov::Dict out = m_Dictionary;
          out["flag"] = flagBytes();
          return out;
        }
        // The file's block, with the flags this store turned on or off.
        ov::Data block(kBytes, 0);
        if (const ov::Value* flag = ov::find(*onDisk, "flag"); flag && flag->data())
          std::copy_n(flag->data()->begin(), std::min<size_t>(flag->data()->size(), kBytes), block.begin());
        const ov::Data mine = flagBytes();
        for (size_t i = 0; i < kBytes; ++i) {
          const int shift = static_cast<int>(i % 8) * 8;
          const auto changed = static_cast<uint8_t>((m_StateFlags[i / 8] ^ base->flags[i / 8]) >> shift);
          block[i] = static_cast<uint8_t>((block[i] & ~changed) | (mine[i] & changed));
        }
        onDisk->erase("flag");
        ov::Dict out = ov::SharedSettings::changedKeysOver(base->values, m_Dictionary, std::move(*onDisk));
        out["flag"] = std::move(block);
        return out;
      });
  if (outcome == ov::SharedSettings::Outcome::Waiting) {
    // Kept, and written once the other instance lets the file go.
    ov::SharedSettings::saveLater(this, filePath(), [this] { save(); });
    return true;
  }
  if (outcome == ov::SharedSettings::Outcome::Failed) return false;
  remember(this, m_StateFlags, m_Dictionary);
  return true;
}

bool OVPrefSettings::validFlag(int n) {
  if (n >= 0 && n <= kMaxFlag) return true;
  OV_LOG_WARN("flag %d is outside 0..%d; ignored", n, kMaxFlag);
  return false;
}

bool OVPrefSettings::isOn(OVPrefFlag f) const {
  const int n = OVPrefFlags::number(f);
  if (!validFlag(n)) return false;
  return (m_StateFlags[n / 64] >> (n % 64)) & 1u;
}

void OVPrefSettings::turnOn(OVPrefFlag f) {
  const int n = OVPrefFlags::number(f);
  if (validFlag(n)) m_StateFlags[n / 64] |= uint64_t{1} << (n % 64);
}

void OVPrefSettings::turnOff(OVPrefFlag f) {
  const int n = OVPrefFlags::number(f);
  if (validFlag(n)) m_StateFlags[n / 64] &= ~(uint64_t{1} << (n % 64));
}

void OVPrefSettings::toggle(OVPrefFlag f) {
  if (isOn(f))
    turnOff(f);
  else
    turnOn(f);
}

void OVPrefSettings::setFloatValue(float value, const std::string& key) { m_Dictionary[key] = value; }
void OVPrefSettings::setDoubleValue(double value, const std::string& key) { m_Dictionary[key] = value; }  // offered
void OVPrefSettings::setIntValue(int value, const std::string& key) { m_Dictionary[key] = value; }

bool OVPrefSettings::getFloatValue(float& out, std::string_view key) const {
  const ov::Value* v = ov::find(m_Dictionary, key);
  const auto f = v && v->isNumber() ? v->floatValue() : std::nullopt;
  if (!f) return false;
  out = *f;
  return true;
}

bool OVPrefSettings::getIntValue(int& out, std::string_view key) const {
  const ov::Value* v = ov::find(m_Dictionary, key);
  const auto i = v && v->isNumber() ? v->int32Value() : std::nullopt;
  if (!i) return false;
  out = *i;
  return true;
}

bool OVPrefSettings::getDoubleValue(double& out, std::string_view key) const {  // offered
  const ov::Value* v = ov::find(m_Dictionary, key);
  if (!v || !v->isNumber()) {
    out = 0;
    return false;
  }
  out = v->toDouble();
  return true;
}
