#pragma once
// A named store of numbered on/off flags and typed values, kept as one
// property list "<documents>/<name>.plist". The flags are a block of 30
// little-endian 64-bit words under "flag": flag n is bit n % 8 of byte n / 8.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/OVPrefFlag.h"
#include "platform/foundation/SettingsFile.h"
#include "platform/foundation/Value.h"

class OVPrefSettings {
 public:
  static constexpr int kWords = 30;
  static constexpr int kBytes = kWords * 8;         // 240
  static constexpr int kMaxFlag = kWords * 64 - 1;  // 1919
  static_assert(kMaxFlag == OVPrefFlags::kMaxNumber);

  // Every call makes a new, empty store for the name.
  static std::unique_ptr<OVPrefSettings> getObject(const std::string& name);
  explicit OVPrefSettings(std::string name);
  // A save that still waits for the file's lock is made now (see ov::SharedSettings), and what
  // this store last read or wrote (kept beside it, by address) is forgotten.
  ~OVPrefSettings();
  OVPrefSettings(const OVPrefSettings&) = delete;
  OVPrefSettings& operator=(const OVPrefSettings&) = delete;

  // Adds the file's values and copies its "flag" bytes over the block;
  // false when there is no readable file (the store stays as it was, and a
  // save counts from there). A damaged file is set aside (ov::SettingsFile).
  bool restore();
  // Writes what changed since the last restore or save over the file's values
  // (see ov::SharedSettings; all when nothing was read), at once or, while
  // another instance holds the file's lock, once it lets go; false when the
  // write failed or the last restore found a file it could not read (kept as is).
  bool save();

  // Flags numbered outside 0..1919 answer NO and change nothing.
  bool isOn(OVPrefFlag f) const;
  void turnOn(OVPrefFlag f);
  void turnOff(OVPrefFlag f);
  void toggle(OVPrefFlag f);

  void setFloatValue(float value, const std::string& key);
  void setDoubleValue(double value, const std::string& key);
  void setIntValue(int value, const std::string& key);
  // Write the value converted to the asked type and answer YES when present;
  // else leave `out` untouched and answer NO. A number the type cannot hold
  // (see ov::Value) counts as absent.
  bool getFloatValue(float& out, std::string_view key) const;
  bool getIntValue(int& out, std::string_view key) const;
  // Writes the value, or 0 when absent, and answers whether it was present.
  bool getDoubleValue(double& out, std::string_view key) const;

  const std::string& name() const { return m_PrefsFileName; }
  // Where the last restore found a damaged file and set it aside; empty otherwise.
  const std::string& setAsidePath() const { return m_SetAsidePath; }
  // Whether the last restore found a file there that it could not read.
  bool fileUnreadable() const { return m_FileOutcome == ov::SettingsFile::Outcome::Unreadable; }
  std::string filePath() const;
  // The block as stored under "flag".
  ov::Data flagBytes() const;

 private:
  static bool validFlag(int n);
  std::array<uint64_t, kWords> m_StateFlags{};
  std::string m_PrefsFileName;
  ov::Dict m_Dictionary;
  std::string m_SetAsidePath;
  ov::SettingsFile::Outcome m_FileOutcome = ov::SettingsFile::Outcome::Missing;
};
