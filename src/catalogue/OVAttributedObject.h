#pragma once
// What the user attached to one sky object (favourite, viewed, locked,
// rating, notes) and enough of the object to list it without the catalogue.
// Stored in the user database's collection "AttributedObject" under
// "ATTR<uuid>", and synchronised as the cloud record "AttributedObject" of
// that name. All eighteen fields are cloud fields under their own names,
// except creationDate, whose cloud key is "created".
//
// It keeps the value each cloud field had before its first change, so that
// a merge can tell a change made on another device from the local one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/OVDatabaseRootObject.h"
#include "platform/cloud/CloudRecord.h"

class OVAttributedObject final : public OVDatabaseRootObject {
 public:
  static constexpr char kRecordType[] = "AttributedObject";
  static constexpr char kKeyPrefix[] = "ATTR";

  // Every field zero or unset, nothing recorded (the decoders start here).
  OVAttributedObject() = default;

  // From an attribute record (object-record keys, Part of the catalogue):
  // every field the record may carry is assigned, a missing key giving 0 or
  // no text; both dates now; the combined name stays unset.
  static std::shared_ptr<OVAttributedObject> initWithDictionary(const std::optional<std::string>& name,
                                                                uint64_t objectUUID, const ov::Dict& attributes);
  static std::shared_ptr<OVAttributedObject> initWithName(const std::optional<std::string>& name);
  // From a cloud record of type "AttributedObject": the record name, then
  // every other field the record has. Nothing for another type (logged as a
  // programming error) or for a field of the wrong kind (logged: outside input).
  static std::shared_ptr<OVAttributedObject> initWithRecord(const ov::cloud::CloudRecord& record);

  // Assigns only what an attribute record carries (an attribute change on a
  // copy of the stored record); lastModified becomes now.
  void assignAttributes(const ov::Dict& attributes);

  // The keyed archive the user database stores: a binary property list of
  // the archive keys (all fields but the two reserved texts), and back. A
  // decoded record keeps its data type and has nothing recorded as changed,
  // and its dates are whole seconds; nothing comes back for bytes that are
  // not such an archive.
  std::string archive() const;
  static std::shared_ptr<OVAttributedObject> unarchive(const void* bytes, size_t size);
  // The same from the archive's parsed property list.
  static std::shared_ptr<OVAttributedObject> fromArchive(const ov::Value& archive);
  // Whether a parsed property list is an archive of some class (it names one).
  static bool isArchive(const ov::Value& value);

  // The user-database key and record name of an object: "ATTR<uuid>".
  static std::string cloudUUIDFor(uint64_t objectUUID);

  const char* className() const override { return "OVAttributedObject"; }
  std::shared_ptr<OVDatabaseRootObject> copy() const override;
  std::shared_ptr<OVAttributedObject> attributedCopy() const;

  // Accessors.
  const std::optional<std::string>& getName() const { return m_ObjectName; }
  const std::optional<std::string>& getShortDesc() const { return m_ShortDesc; }
  uint64_t getDataType() const { return m_DataType; }
  std::string getCloudUUID() const override { return m_CloudUUID.value_or(""); }
  uint64_t getObjectUUID() const { return m_ObjectUUID; }
  double getRating() const { return m_Rating; }
  void setRating(double rating) { assign("m_Rating", m_Rating, rating); }

  uint64_t favorite() const { return m_Favorite; }
  uint64_t viewed() const { return m_Viewed; }
  uint64_t locked() const { return m_Locked; }
  double raRadians() const { return RA_Radians; }
  double decRadians() const { return DEC_Radians; }
  const std::optional<std::string>& userNotes() const { return m_UserNotes; }
  const std::optional<std::string>& subclass() const { return m_Subclass; }
  const std::optional<std::string>& comboName() const { return m_ComboName; }
  const std::optional<std::string>& reserved1() const { return m_Reserved1; }
  const std::optional<std::string>& reserved2() const { return m_Reserved2; }
  const std::optional<ov::Date>& creationDate() const { return m_CreationDate; }
  const std::optional<ov::Date>& lastModified() const { return m_LastModified; }

  void setName(std::optional<std::string> v) { assign("m_ObjectName", m_ObjectName, std::move(v)); }
  void setCloudUUID(std::optional<std::string> v) { assign("m_CloudUUID", m_CloudUUID, std::move(v)); }
  void setFavorite(uint64_t v) { assign("m_Favorite", m_Favorite, v); }
  void setViewed(uint64_t v) { assign("m_Viewed", m_Viewed, v); }
  void setLocked(uint64_t v) { assign("m_Locked", m_Locked, v); }
  void setObjectUUID(uint64_t v) { assign("m_ObjectUUID", m_ObjectUUID, v); }
  void setDataType(uint64_t v) { assign("m_DataType", m_DataType, v); }
  void setRaRadians(double v) { assign("RA_Radians", RA_Radians, v); }
  void setDecRadians(double v) { assign("DEC_Radians", DEC_Radians, v); }
  void setShortDesc(std::optional<std::string> v) { assign("m_ShortDesc", m_ShortDesc, std::move(v)); }
  void setUserNotes(std::optional<std::string> v) { assign("m_UserNotes", m_UserNotes, std::move(v)); }
  void setSubclass(std::optional<std::string> v) { assign("m_Subclass", m_Subclass, std::move(v)); }
  void setComboName(std::optional<std::string> v) { assign("m_ComboName", m_ComboName, std::move(v)); }
  void setCreationDate(std::optional<ov::Date> v) { assign("creationDate", m_CreationDate, v); }
  void setLastModified(std::optional<ov::Date> v) { assign("lastModified", m_LastModified, v); }

  // Record dates: whole seconds of the installed clock (they travel through
  // property lists unchanged).
  static ov::Date now();

 protected:
  const ClassTables& tables() const override;

 private:
  std::optional<std::string> m_ObjectName;
  std::optional<std::string> m_CloudUUID;
  double m_Rating = 0;
  uint64_t m_Viewed = 0;
  uint64_t m_Favorite = 0;
  uint64_t m_ObjectUUID = 0;
  uint64_t m_DataType = 0;
  uint64_t m_Locked = 0;
  double RA_Radians = 0;
  double DEC_Radians = 0;
  std::optional<std::string> m_ShortDesc;
  std::optional<ov::Date> m_CreationDate;
  std::optional<ov::Date> m_LastModified;
  std::optional<std::string> m_UserNotes;
  std::optional<std::string> m_Subclass;
  std::optional<std::string> m_ComboName;
  std::optional<std::string> m_Reserved1;
  std::optional<std::string> m_Reserved2;

  friend struct OVAttributedObjectFields;
};
