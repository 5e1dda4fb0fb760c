#include "catalogue/OVDatabaseRootObject.h"

namespace {

std::string immutableReason(const std::string& className, const std::string& property) {
  std::string reason = "Attempting to mutate immutable object. Class = " + className;
  if (!property.empty()) reason += ", property = " + property;
  return reason;
}

}  // namespace

OVDatabaseObjectException::OVDatabaseObjectException(const std::string& className, const std::string& property)
    : std::logic_error(immutableReason(className, property)),
      m_Recovery(
          "To make modifications you should create a copy via [object copy]. You may then make changes to the copy "
          "before saving it back to the database.") {}

const OVDatabaseRootObject::Property* OVDatabaseRootObject::ClassTables::property(std::string_view name) const {
  for (const auto& p : properties)
    if (name == p.name) return &p;
  return nullptr;
}

OVDatabaseRootObject::ClassTables OVDatabaseRootObject::makeTables(
    std::vector<Property> properties, const std::map<std::string, std::string>& cloudKeyOverrides,
    bool storesOriginalCloudValues) {
  ClassTables t;
  t.properties = std::move(properties);
  for (const auto& p : t.properties) {
    t.monitoredProperties.insert(p.name);
    auto over = cloudKeyOverrides.find(p.name);
    const std::string cloudKey = over != cloudKeyOverrides.end() ? over->second : std::string(p.name);
    t.localKeyToCloudKey[p.name] = cloudKey;
    t.cloudKeyToLocalKey[cloudKey] = p.name;
    t.allCloudProperties.insert(cloudKey);
  }
  t.storesOriginalCloudValues = storesOriginalCloudValues;
  return t;
}

const OVDatabaseRootObject::ClassTables& OVDatabaseRootObject::tables() const {
  static const ClassTables base = makeTables({}, {}, false);
  return base;
}

std::shared_ptr<OVDatabaseRootObject> OVDatabaseRootObject::copy() const {
  auto c = std::make_shared<OVDatabaseRootObject>();
  copyTrackingInto(*c);
  return c;
}

void OVDatabaseRootObject::copyTrackingInto(OVDatabaseRootObject& copy) const {
  copy.m_IsImmutable = false;
  copy.m_ChangedProperties = m_ChangedProperties;
  copy.m_OriginalCloudValues = m_OriginalCloudValues;
}

std::optional<std::set<std::string>> OVDatabaseRootObject::changedProperties() const {
  if (!m_ChangedProperties) return std::nullopt;
  std::set<std::string> out;
  for (const auto& name : *m_ChangedProperties)
    if (monitoredProperties().count(name)) out.insert(name);
  return out;
}

void OVDatabaseRootObject::clearChangedProperties() {
  m_ChangedProperties.reset();
  m_OriginalCloudValues.clear();
}

std::optional<std::set<std::string>> OVDatabaseRootObject::changedCloudProperties() const {
  auto changed = changedProperties();
  if (!changed) return std::nullopt;
  std::set<std::string> out;
  for (const auto& name : *changed)
    if (auto key = cloudKeyForLocalKey(name)) out.insert(*key);
  return out;
}

bool OVDatabaseRootObject::hasChangedCloudProperties() const {
  auto changed = changedCloudProperties();
  return changed && !changed->empty();
}

std::optional<ov::Dict> OVDatabaseRootObject::originalCloudValues() const {
  if (!storesOriginalCloudValues()) return std::nullopt;
  return m_OriginalCloudValues;
}

std::optional<std::string> OVDatabaseRootObject::cloudKeyForLocalKey(std::string_view localKey) const {
  const auto& map = tables().localKeyToCloudKey;
  auto it = map.find(localKey);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> OVDatabaseRootObject::localKeyForCloudKey(std::string_view cloudKey) const {
  const auto& map = tables().cloudKeyToLocalKey;
  auto it = map.find(cloudKey);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

ov::Value OVDatabaseRootObject::cloudValueForLocalKey(std::string_view localKey) const {  // offered
  auto key = cloudKeyForLocalKey(localKey);
  return key ? cloudValueForCloudKey(*key) : ov::Value();
}

ov::Value OVDatabaseRootObject::localValueForCloudKey(std::string_view cloudKey) const {
  auto local = localKeyForCloudKey(cloudKey);
  return local ? localValueForLocalKey(*local) : ov::Value();
}

ov::Value OVDatabaseRootObject::localValueForLocalKey(std::string_view localKey) const {
  const Property* p = tables().property(localKey);
  return p ? p->get(*this) : ov::Value();
}

bool OVDatabaseRootObject::setLocalValueFromCloudValue(const ov::Value& value, std::string_view cloudKey) {
  if (value.isNull()) return true;
  auto local = localKeyForCloudKey(cloudKey);
  if (!local) return true;
  const Property* p = tables().property(*local);
  return p->set(*this, p->name, value);
}

void OVDatabaseRootObject::willChangeValueForKey(const std::string& key) {
  if (m_IsImmutable) throw OVDatabaseObjectException(className(), key);
  if (!storesOriginalCloudValues()) return;
  auto cloudKey = cloudKeyForLocalKey(key);
  if (!cloudKey || !allCloudProperties().count(*cloudKey) || m_OriginalCloudValues.count(*cloudKey)) return;
  ov::Value before = cloudValueForCloudKey(*cloudKey);
  if (!before.isNull()) m_OriginalCloudValues[*cloudKey] = std::move(before);
}

void OVDatabaseRootObject::didChangeValueForKey(const std::string& key) {
  if (!m_ChangedProperties) m_ChangedProperties.emplace();
  m_ChangedProperties->insert(key);
}
