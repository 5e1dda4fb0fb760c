#pragma once
// The base of every record kept in the user's database and synchronised
// with the cloud.
//
// A record knows its monitored properties through a per-class table (name,
// getter, setter over ov::Value), records which of them were assigned since
// it was last stored, maps each property to the field name of its cloud
// record, and can be frozen: once stored or read back it is immutable, and
// assigning any monitored property throws OVDatabaseObjectException. Edits
// are made on a copy.
//
// A class may keep, for each cloud field, the value it had before its first
// change (originalCloudValues); the user database hands them to the cloud
// extension, which needs them to tell a change made elsewhere from its own.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/Value.h"

// Thrown by an assignment to a frozen record; the record keeps its value.
class OVDatabaseObjectException : public std::logic_error {
 public:
  OVDatabaseObjectException(const std::string& className, const std::string& property);
  // The exception's name, "STDatabaseObjectException".
  static const char* name() { return "STDatabaseObjectException"; }
  const std::string& recoverySuggestion() const { return m_Recovery; }

 private:
  std::string m_Recovery;
};

class OVDatabaseRootObject : public ov::cloud::StoreObject {
 public:
  // Reads a property as a value (numbers boxed; an unset text or date is null).
  using Getter = ov::Value (*)(const OVDatabaseRootObject&);
  // Assigns the property `name` from a value through its setter; false (and
  // nothing assigned) when the value is not of the property's kind.
  using Setter = bool (*)(OVDatabaseRootObject&, const char* name, const ov::Value&);
  struct Property {
    const char* name;
    Getter get;
    Setter set;
  };
  // The per-class tables, built once per class.
  struct ClassTables {
    std::vector<Property> properties;
    std::set<std::string> monitoredProperties;
    std::map<std::string, std::string, std::less<>> localKeyToCloudKey;
    std::map<std::string, std::string, std::less<>> cloudKeyToLocalKey;
    std::set<std::string> allCloudProperties;
    bool storesOriginalCloudValues = false;
    const Property* property(std::string_view name) const;
  };
  static ClassTables makeTables(std::vector<Property> properties,
                                const std::map<std::string, std::string>& cloudKeyOverrides,
                                bool storesOriginalCloudValues);

  OVDatabaseRootObject() = default;
  ~OVDatabaseRootObject() override = default;

  virtual const char* className() const { return "OVDatabaseRootObject"; }
  // The name of the record's cloud record and its key in the user database
  // (empty: the record has none and stays local).
  virtual std::string getCloudUUID() const { return {}; }
  // A mutable copy with this record's recorded changes and original values.
  virtual std::shared_ptr<OVDatabaseRootObject> copy() const;

  void makeImmutable() { m_IsImmutable = true; }
  bool isImmutable() const { return m_IsImmutable; }

  // None when nothing was recorded; else the recorded names that are monitored.
  std::optional<std::set<std::string>> changedProperties() const;
  bool hasChangedProperties() const { return m_ChangedProperties.has_value() && !m_ChangedProperties->empty(); }
  // Forgets the recorded names and the original values.
  void clearChangedProperties();
  // None when nothing was recorded; else the cloud keys of the recorded names
  // (possibly empty).
  std::optional<std::set<std::string>> changedCloudProperties() const;
  bool hasChangedCloudProperties() const;
  // None when the class keeps no original values.
  std::optional<ov::Dict> originalCloudValues() const;

  const std::set<std::string>& monitoredProperties() const { return tables().monitoredProperties; }
  const std::set<std::string>& allCloudProperties() const { return tables().allCloudProperties; }
  bool storesOriginalCloudValues() const { return tables().storesOriginalCloudValues; }

  std::optional<std::string> cloudKeyForLocalKey(std::string_view localKey) const;
  std::optional<std::string> localKeyForCloudKey(std::string_view cloudKey) const;
  ov::Value cloudValueForCloudKey(std::string_view cloudKey) const { return localValueForCloudKey(cloudKey); }
  ov::Value cloudValueForLocalKey(std::string_view localKey) const;
  ov::Value localValueForCloudKey(std::string_view cloudKey) const;
  ov::Value localValueForLocalKey(std::string_view localKey) const;
  // Assigns through the property's setter; nothing when the value is absent
  // (null) or the key names no property. Answers false only for a value of
  // the wrong kind (nothing assigned then either).
  bool setLocalValueFromCloudValue(const ov::Value& value, std::string_view cloudKey);

 protected:
  virtual const ClassTables& tables() const;
  // The change hooks every setter of a monitored property runs.
  void willChangeValueForKey(const std::string& key);
  void didChangeValueForKey(const std::string& key);
  template <class T, class V>
  void assign(const char* key, T& field, V&& value) {
    willChangeValueForKey(key);
    field = std::forward<V>(value);
    didChangeValueForKey(key);
  }
  // Makes a copy mutable and hands it this record's recorded changes and
  // original values.
  void copyTrackingInto(OVDatabaseRootObject& copy) const;

 private:
  bool m_IsImmutable = false;
  std::optional<std::set<std::string>> m_ChangedProperties;
  ov::Dict m_OriginalCloudValues;
};
