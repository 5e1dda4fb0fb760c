/*
 * Holds the user's marks on one sky object and converts them between attribute records, cloud
 * records and the binary archive. A static property table pairs each field name with a getter and
 * setter over ov::Value; the cloud and archive paths go through it, while attribute records use
 * the named setters. Both kinds of setter end in the base class's assign() under the same field
 * name, which is how changes are recorded. A second table lists the archive keys and drives
 * writing and reading alike. Code that must not leave a change behind, such as decoding or
 * copying, bypasses the setters or clears the record afterwards.
 */
#include "catalogue/OVAttributedObject.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

using Text = std::optional<std::string>;
using When = std::optional<ov::Date>;

// The property table: one getter and setter per field, over ov::Value.
struct OVAttributedObjectFields {
  using O = OVAttributedObject;
  // The downcast is unchecked. It holds because the table built from these functions is handed out
  // by OVAttributedObject::tables(), so the object passed in is of that class.
  static const O& of(const OVDatabaseRootObject& o) { return static_cast<const O&>(o); }
  static O& of(OVDatabaseRootObject& o) { return static_cast<O&>(o); }

  // An unset text reads as a null value, which archive() then leaves out.
  template <Text O::*M>
  static ov::Value getText(const OVDatabaseRootObject& o) {
    const Text& v = of(o).*M;
    return v ? ov::Value(*v) : ov::Value();
  }
  // A value that is not text is refused before anything is assigned. That includes null, so a text
  // cannot be cleared through the table; the named setter does that with an empty optional.
  template <Text O::*M>
  static bool setText(OVDatabaseRootObject& o, const char* name, const ov::Value& v) {
    if (!v.isString()) return false;
    of(o).assign(name, of(o).*M, Text(*v.string()));
    return true;
  }
  template <double O::*M>
  static ov::Value getReal(const OVDatabaseRootObject& o) {
    return of(o).*M;
  }
  template <double O::*M>
  static bool setReal(OVDatabaseRootObject& o, const char* name, const ov::Value& v) {
    if (!v.isNumber()) return false;
    of(o).assign(name, of(o).*M, v.toDouble());
    return true;
  }
  // The unsigned field travels as a signed integer. setInteger casts it back, so a value above the
  // signed range returns with the same bits.
  template <uint64_t O::*M>
  static ov::Value getInteger(const OVDatabaseRootObject& o) {
    return static_cast<long long>(of(o).*M);
  }
  template <uint64_t O::*M>
  static bool setInteger(OVDatabaseRootObject& o, const char* name, const ov::Value& v) {
    if (!v.isNumber()) return false;
    of(o).assign(name, of(o).*M, static_cast<uint64_t>(v.toInt()));
    return true;
  }
  template <When O::*M>
  static ov::Value getDate(const OVDatabaseRootObject& o) {
    const When& v = of(o).*M;
    return v ? ov::Value(*v) : ov::Value();
  }
  // date() gives a null pointer for a value of another type, which is the refusal test here.
  template <When O::*M>
  static bool setDate(OVDatabaseRootObject& o, const char* name, const ov::Value& v) {
    if (!v.date()) return false;
    of(o).assign(name, of(o).*M, When(*v.date()));
    return true;
  }

  // The names must equal those the named setters pass to assign(), or one field would be tracked
  // under two names. The dates show the difference between name and member: the property is
  // "creationDate", the member m_CreationDate, and the cloud key "created".
  static OVDatabaseRootObject::ClassTables make() {
    return OVDatabaseRootObject::makeTables(
        {
            {"m_ObjectName", getText<&O::m_ObjectName>, setText<&O::m_ObjectName>},
            {"m_CloudUUID", getText<&O::m_CloudUUID>, setText<&O::m_CloudUUID>},
            {"m_Rating", getReal<&O::m_Rating>, setReal<&O::m_Rating>},
            {"m_Viewed", getInteger<&O::m_Viewed>, setInteger<&O::m_Viewed>},
            {"m_Favorite", getInteger<&O::m_Favorite>, setInteger<&O::m_Favorite>},
            {"m_ObjectUUID", getInteger<&O::m_ObjectUUID>, setInteger<&O::m_ObjectUUID>},
            {"m_DataType", getInteger<&O::m_DataType>, setInteger<&O::m_DataType>},
            {"m_Locked", getInteger<&O::m_Locked>, setInteger<&O::m_Locked>},
            {"RA_Radians", getReal<&O::RA_Radians>, setReal<&O::RA_Radians>},
            {"DEC_Radians", getReal<&O::DEC_Radians>, setReal<&O::DEC_Radians>},
            {"m_ShortDesc", getText<&O::m_ShortDesc>, setText<&O::m_ShortDesc>},
            {"creationDate", getDate<&O::m_CreationDate>, setDate<&O::m_CreationDate>},
            {"lastModified", getDate<&O::m_LastModified>, setDate<&O::m_LastModified>},
            {"m_UserNotes", getText<&O::m_UserNotes>, setText<&O::m_UserNotes>},
            {"m_Subclass", getText<&O::m_Subclass>, setText<&O::m_Subclass>},
            {"m_ComboName", getText<&O::m_ComboName>, setText<&O::m_ComboName>},
            {"m_Reserved1", getText<&O::m_Reserved1>, setText<&O::m_Reserved1>},
            {"m_Reserved2", getText<&O::m_Reserved2>, setText<&O::m_Reserved2>},
        },
        {{"creationDate", "created"}}, true);
  }
};

namespace {

// The archive's keys: the key, the property it holds, and its kind.
enum class Kind { Integer, Real, Text, Date };
struct ArchiveKey {
  const char* key;
  const char* property;
  Kind kind;
};
// archive() and fromArchive() both walk this table, so a field added here is written and read
// together. The property must also exist in the table from make(), because fromArchive() uses the
// entry it looks up directly. The kind must suit that property's setter.
constexpr ArchiveKey kArchiveKeys[] = {
    {"m_Locked", "m_Locked", Kind::Integer},
    {"m_ObjectName", "m_ObjectName", Kind::Text},
    {"m_ObjectUUID", "m_ObjectUUID", Kind::Integer},
    {"m_CloudUUID", "m_CloudUUID", Kind::Text},
    {"m_Rating", "m_Rating", Kind::Real},
    {"m_UserNotes", "m_UserNotes", Kind::Text},
    {"m_Subclass", "m_Subclass", Kind::Text},
    {"m_ShortDesc", "m_ShortDesc", Kind::Text},
    {"m_Favorite", "m_Favorite", Kind::Integer},
    {"m_Viewed", "m_Viewed", Kind::Integer},
    {"m_DataType", "m_DataType", Kind::Integer},
    {"created", "creationDate", Kind::Date},
    {"lastModified", "lastModified", Kind::Date},
    {"m_ComboName", "m_ComboName", Kind::Text},
    {"RA_Radians", "RA_Radians", Kind::Real},
    {"DEC_Radians", "DEC_Radians", Kind::Real},
};
constexpr char kClassKey[] = "$class";

// Stricter than the setters for whole numbers: a real such as 1.5 is refused for an Integer key,
// though setInteger would take any number. A Real key needs a finite value, so NaN or infinity
// makes the archive unreadable instead of reaching a rating or position.
bool ofKind(const ov::Value& v, Kind kind) {
  switch (kind) {
    case Kind::Integer: return v.type() == ov::Value::Type::Integer || v.type() == ov::Value::Type::Bool;
    case Kind::Real: return v.isNumber() && std::isfinite(v.toDouble());
    case Kind::Text: return ov::cloud::isText(v);
    case Kind::Date: return v.date() != nullptr;
  }
  return false;
}

// A missing key and a null both give an unset text. Any other value is turned into text, so a
// number is accepted here, unlike in setText.
Text textOf(const ov::Dict& d, std::string_view key) {
  const ov::Value* v = ov::find(d, key);
  if (!v || v->isNull()) return std::nullopt;
  return v->toString();
}

uint64_t integerOf(const ov::Dict& d, std::string_view key) {
  const ov::Value* v = ov::find(d, key);
  return v ? static_cast<uint64_t>(v->toInt()) : 0;
}

double realOf(const ov::Dict& d, std::string_view key) {
  const ov::Value* v = ov::find(d, key);
  return v ? v->toDouble() : 0.0;
}

}  // namespace

// Built on the first call and shared by all records; the language makes the initialisation of a
// local static happen once even when threads race for it.
const OVDatabaseRootObject::ClassTables& OVAttributedObject::tables() const {
  static const ClassTables t = OVAttributedObjectFields::make();
  return t;
}

// Rounds down, so a clock at 1000.9 gives 1000 and a record is never dated ahead of the clock.
ov::Date OVAttributedObject::now() { return ov::Date{std::floor(ov::Clock::current().wallTime())}; }

// Object 1976 gives "ATTR1976"; uuidOfRecordName in the objects manager reads the number back from
// this form.
std::string OVAttributedObject::cloudUUIDFor(uint64_t objectUUID) {
  return std::string(kKeyPrefix) + std::to_string(objectUUID);
}

std::shared_ptr<OVAttributedObject> OVAttributedObject::initWithDictionary(const Text& name, uint64_t objectUUID,
                                                                           const ov::Dict& a) {
  auto o = std::make_shared<OVAttributedObject>();
  o->setName(name);
  o->setObjectUUID(objectUUID);
  o->setCloudUUID(cloudUUIDFor(objectUUID));
  o->setRating(realOf(a, "rating"));
  o->setFavorite(integerOf(a, "favorite"));
  o->setViewed(integerOf(a, "viewed"));
  o->setDataType(integerOf(a, "datatype"));
  o->setLocked(integerOf(a, "locked"));
  o->setShortDesc(textOf(a, "shortdesc"));
  o->setUserNotes(textOf(a, "usernotes"));
  o->setSubclass(textOf(a, "subClass"));
  o->setRaRadians(realOf(a, "RA_Radians"));
  o->setDecRadians(realOf(a, "DEC_Radians"));
  // The clock is read once, so both dates are equal even if a second passes between the two
  // setters.
  const ov::Date when = now();
  o->setCreationDate(when);
  o->setLastModified(when);
  return o;
}

// A key that is present counts even when its value is null: a null "usernotes" clears the notes,
// while a missing one leaves them alone. The object identifier and cloud name are not read from
// the dictionary, so a change cannot turn the record into that of another object.
void OVAttributedObject::assignAttributes(const ov::Dict& a) {
  auto has = [&](std::string_view key) { return ov::find(a, key) != nullptr; };
  if (has("bestname")) setName(textOf(a, "bestname"));
  if (has("rating")) setRating(realOf(a, "rating"));
  if (has("favorite")) setFavorite(integerOf(a, "favorite"));
  if (has("viewed")) setViewed(integerOf(a, "viewed"));
  if (has("datatype")) setDataType(integerOf(a, "datatype"));
  if (has("locked")) setLocked(integerOf(a, "locked"));
  if (has("shortdesc")) setShortDesc(textOf(a, "shortdesc"));
  if (has("usernotes")) setUserNotes(textOf(a, "usernotes"));
  if (has("subClass")) setSubclass(textOf(a, "subClass"));
  if (has("RA_Radians")) setRaRadians(realOf(a, "RA_Radians"));
  if (has("DEC_Radians")) setDecRadians(realOf(a, "DEC_Radians"));
  setLastModified(now());
}

std::shared_ptr<OVAttributedObject> OVAttributedObject::initWithName(const Text& name) {  // offered
  auto o = std::make_shared<OVAttributedObject>();
  o->setName(name);
  // Identifier 0 makes the cloud name "ATTR0", the same for every record made this way until the
  // caller sets both.
  o->setObjectUUID(0);
  o->setCloudUUID(cloudUUIDFor(0));
  const ov::Date when = now();
  o->setCreationDate(when);
  o->setLastModified(when);
  return o;
}

std::shared_ptr<OVAttributedObject> OVAttributedObject::initWithRecord(const ov::cloud::CloudRecord& record) {
  if (record.recordType != kRecordType) {
    OV_LOG_ERROR("Attempting to create Attributed Object from non-AO record (%s)", record.recordType.c_str());
    return nullptr;
  }
  auto o = std::make_shared<OVAttributedObject>();
  o->setCloudUUID(record.recordID.recordName);
  for (const auto& key : o->allCloudProperties()) {
    // The identity was taken from the record's own name above; a field of this key must not
    // replace it.
    if (key == "m_CloudUUID") continue;
    const ov::Value* v = record.field(key);
    // A field the record lacks keeps its default. One that is there but cannot be converted gives
    // up the whole record, so that no half-filled object is returned.
    if (v && !o->setLocalValueFromCloudValue(*v, key)) {
      OV_LOG_WARN("cloud: record %s has a field %s of the wrong kind; skipped", record.recordID.recordName.c_str(),
                  key.c_str());
      return nullptr;
    }
  }
  return o;
}

std::shared_ptr<OVDatabaseRootObject> OVAttributedObject::copy() const { return attributedCopy(); }

std::shared_ptr<OVAttributedObject> OVAttributedObject::attributedCopy() const {
  // Fields are copied as they are: the copy records only what this record
  // recorded, so storing it uploads only what really changed.
  auto c = std::make_shared<OVAttributedObject>(*this);
  // The reserved texts do not go along with a copy. They are reset directly and not through a
  // setter, so that clearing them is not recorded as a change.
  c->m_Reserved1.reset();
  c->m_Reserved2.reset();
  copyTrackingInto(*c);
  return c;
}

std::string OVAttributedObject::archive() const {
  ov::Dict d{{kClassKey, className()}};
  for (const auto& k : kArchiveKeys) {
    ov::Value v = localValueForLocalKey(k.property);
    // Unset texts and dates are null, which a property list cannot hold, so their keys are left
    // out. Reading back, a missing key leaves the field unset, which gives the same record.
    // Numbers are written even when 0.
    if (!v.isNull()) d[k.key] = std::move(v);
  }
  return ov::PropertyList::serialize(d, ov::PropertyList::Format::Binary);
}

// Bytes that do not parse as a property list give a null pointer; the rest is judged by
// fromArchive().
std::shared_ptr<OVAttributedObject> OVAttributedObject::unarchive(const void* bytes, size_t size) {  // offered
  auto value = ov::PropertyList::parse(bytes, size);
  return value ? fromArchive(*value) : nullptr;
}

// Tests only that the class key is present, not what it names. An archive of another class passes
// here and is still turned down by fromArchive().
bool OVAttributedObject::isArchive(const ov::Value& value) {
  return value.isDict() && ov::find(*value.dict(), kClassKey) != nullptr;
}

// The class name must match exactly. After that, a key that is absent leaves the default and a key
// of the wrong kind rejects the whole archive, so the caller gets either a complete record or
// none.
std::shared_ptr<OVAttributedObject> OVAttributedObject::fromArchive(const ov::Value& value) {
  if (!value.isDict()) return nullptr;
  const ov::Dict& d = *value.dict();
  const ov::Value* cls = ov::find(d, kClassKey);
  if (!cls || !cls->isString() || *cls->string() != "OVAttributedObject") return nullptr;
  auto o = std::make_shared<OVAttributedObject>();
  for (const auto& k : kArchiveKeys) {
    const ov::Value* v = ov::find(d, k.key);
    if (!v) continue;
    if (!ofKind(*v, k.kind)) return nullptr;
    const OVDatabaseRootObject::Property* p = o->tables().property(k.property);
    // Record dates are whole seconds; a fraction would not come back the same.
    if (const ov::Date* d = v->date())
      p->set(*o, p->name, ov::Date{std::round(d->seconds)});
    else
      p->set(*o, p->name, *v);
  }
  // The table's setters go through assign(), which records changes. Without this, a record just
  // loaded would look edited by the user.
  o->clearChangedProperties();
  return o;
}
