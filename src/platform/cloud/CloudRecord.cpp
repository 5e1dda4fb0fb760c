/*
 * Checks and converts records between their C++ form, plain Value dictionaries and binary property
 * lists. isText, isFieldValue and isFieldDict hold the rules, and the decoders apply them before
 * they hand anything out, so one bad key or field refuses the whole record.
 */
#include "platform/cloud/CloudRecord.h"

#include "platform/foundation/PropertyList.h"

namespace ov::cloud {

// isString() is tested first, as the string behind the pointer is read next.
bool isText(const Value& value) { return value.isString() && PropertyList::isValidUtf8(*value.string()); }

bool isFieldValue(const Value& value) {
  switch (value.type()) {
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Real:
    case Value::Type::Data:
    case Value::Type::Date: return true;
    case Value::Type::String: return isText(value);
    default: return false;
  }
}

bool isFieldDict(const Dict& fields) {
  for (const auto& [key, v] : fields)
    if (!PropertyList::isValidUtf8(key) || !isFieldValue(v)) return false;
  return true;
}

Value toValue(const RecordID& id) {
  return Dict{{"recordName", id.recordName}, {"zoneName", id.zone.zoneName}, {"zoneOwner", id.zone.ownerName}};
}

std::optional<RecordID> recordIDFromValue(const Value& value) {
  const Dict* d = value.dict();
  if (!d) return std::nullopt;
  const Value* n = find(*d, "recordName");
  const Value* z = find(*d, "zoneName");
  const Value* o = find(*d, "zoneOwner");
  if (!n || !isText(*n) || !z || !isText(*z) || !o || !isText(*o)) return std::nullopt;
  return RecordID{*n->string(), ZoneID{*z->string(), *o->string()}};
}

Value CloudRecord::toValue() const {
  // The qualified name is needed: inside the member, plain toValue would find the member itself.
  Value v = ov::cloud::toValue(recordID);
  Dict d = std::move(*v.dict());
  d["recordType"] = recordType;
  d["changeTag"] = changeTag;
  d["fields"] = fields;
  return d;
}

std::optional<CloudRecord> CloudRecord::fromValue(const Value& value) {
  auto id = recordIDFromValue(value);
  if (!id) return std::nullopt;
  const Dict& d = *value.dict();
  const Value* type = find(d, "recordType");
  const Value* tag = find(d, "changeTag");
  const Value* fields = find(d, "fields");
  // changeTag may be absent and then stays empty, as for a record never saved, but one that is
  // present must be text. The other keys are required.
  if (!type || !isText(*type) || (tag && !isText(*tag)) || !fields || !fields->isDict() ||
      !isFieldDict(*fields->dict()))
    return std::nullopt;
  CloudRecord r;
  r.recordType = *type->string();
  r.recordID = std::move(*id);
  if (tag) r.changeTag = *tag->string();
  r.fields = *fields->dict();
  return r;
}

// A partial failure (2) with an item of code 14 answers true for both 2 and 14.
bool CloudError::hasCode(int c) const {
  if (code == c) return true;
  for (const auto& item : items)
    if (item.code == c) return true;
  return false;
}

std::string encodeFields(const Dict& fields) { return PropertyList::serialize(fields, PropertyList::Format::Binary); }

std::optional<Dict> decodeFields(const void* bytes, size_t size) {
  auto value = PropertyList::parse(bytes, size);
  if (!value || !value->isDict() || !isFieldDict(*value->dict())) return std::nullopt;
  return std::move(*value->dict());
}

}  // namespace ov::cloud
