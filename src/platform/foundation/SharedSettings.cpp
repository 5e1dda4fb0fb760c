#include "platform/foundation/SharedSettings.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsFile.h"

namespace ov {

bool SharedSettings::update(const std::string& path, const std::function<Dict(std::optional<Dict> onDisk)>& merge) {
  FileLock lock(path);
  std::optional<Dict> onDisk;
  const AtomicFile::Contents contents = AtomicFile::load(path, SettingsFile::kMaxBytes);
  std::optional<Value> value;
  // A sound file, read again without a word: what it could not hold
  // faithfully was told of when it was read at start.
  if (contents) value = PropertyList::parseLeavingOutUnreadable(contents.bytes.data(), contents.bytes.size());
  if (value && value->dict()) {
    onDisk = std::move(*value->dict());
  } else if (contents.problem != AtomicFile::Problem::Missing) {
    // Anything else as at start: set aside when damaged, kept when unreadable.
    SettingsFile::Read now = SettingsFile::read(path, [](const Value& v) { return v.dict() != nullptr; });
    if (now.outcome == SettingsFile::Outcome::Unreadable) return false;
    if (now.outcome == SettingsFile::Outcome::Read) onDisk = std::move(*now.value.dict());
  }
  return PropertyList::writeFile(path, Value(merge(std::move(onDisk))));
}

Dict SharedSettings::changedKeysOver(const Dict& base, const Dict& now, Dict onDisk) {
  for (const auto& [key, value] : now) {
    auto was = base.find(key);
    if (was == base.end() || !(was->second == value)) onDisk[key] = value;
  }
  for (const auto& [key, value] : base)
    if (!now.contains(key)) onDisk.erase(key);
  return onDisk;
}

}  // namespace ov
