/*
 * Carries attribute changes between the displays, the cloud manager and the "attributed objects"
 * table. Notifications drive it: a change by the user goes to setAttributedObject(), which drops
 * untouched marks and writes to the cloud manager and then the table; a change from the cloud goes
 * to modifyAttributedStatus(), which translates the records and posts them on as SQL
 * notifications. Either way a refresh for the displays follows on the main thread. The remaining
 * methods translate between cloud field names and the record keys used by the catalogue, or read
 * the table for lists.
 */
#include "catalogue/OVAttributedObjectsManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "catalogue/OVAttributedObject.h"
#include "catalogue/OVCloudManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"

namespace {

// The object identifier of a record name "ATTR<uuid>"; 0 for anything else.
int64_t uuidOfRecordName(const std::string& name) {
  const std::string prefix = OVAttributedObject::kKeyPrefix;
  // At most 18 digits are accepted, so the largest number, 999999999999999999, fits in an int64_t
  // and the loop below cannot overflow. The bare prefix has no digits and gives 0.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 18 || name.compare(0, prefix.size(), prefix) != 0)
    return 0;
  int64_t n = 0;
  // For "ATTR1976" n runs 1, 19, 197, 1976. One character that is not a digit rejects the whole
  // name.
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

OVAttributedObjectsManager* OVAttributedObjectsManager::getObject(bool create) {
  using Instance = ov::Singleton<OVAttributedObjectsManager>;
  // With create false the result may be null; nothing is constructed and the cloud manager is not
  // plugged in.
  if (!create) return Instance::existing();
  // The cloud manager is plugged into the catalogue once this manager hears
  // the cloud's records: a catalogue opened before starts the cloud then.
  return &Instance::get([] { return new OVAttributedObjectsManager; },
                        [](OVAttributedObjectsManager&) { OVCloudManager::plugIntoCatalogue(); });
}

void OVAttributedObjectsManager::resetForTesting() { ov::Singleton<OVAttributedObjectsManager>::reset(); }

OVAttributedObjectsManager::OVAttributedObjectsManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::setFavorite, N::unsetFavorite, N::setAsViewed, N::unsetViewed, N::userChangedAttributes,
                      N::cloudRecordsChanged, N::viewedUpdated},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVAttributedObjectsManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  // This name is observed but asks for no work. Without the early return it would fall into the
  // else branch below and be stored as a user's change.
  if (n.name == N::viewedUpdated) return;
  // A copy of the notification's data, because it is moved into the refresh once the change has
  // been handled.
  ov::Dict record = n.info();
  if (n.name == N::cloudRecordsChanged)
    modifyAttributedStatus(record);
  else
    setAttributedObject(record);
  // The displays (lists, the favourites drop-down) redraw on the main
  // thread: a change fetched from the cloud arrives on the sync's queue.
  if (ov::RunLoop::main().isMainThread()) {
    ov::NotificationCenter::defaultCenter().post(N::refreshAttributeDisplays, std::move(record));
  } else {
    // The lambda owns the record, as this call may have returned before the main thread runs it.
    // It is mutable so that the record can be moved out again.
    ov::dispatchMain([record = std::move(record)]() mutable {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::refreshAttributeDisplays, std::move(record));
    });
  }
}

void OVAttributedObjectsManager::setAttributedObject(const ov::Dict& record) {
  const ov::Value* uuidValue = ov::find(record, "uuid");
  const int64_t uuid = uuidValue ? uuidValue->toInt() : 0;
  // A list or pane builds its record from the attribute table and sends every
  // mark with the one the user changed. A mark that still reads as the table
  // shows it was not touched: it is left out, so that a change from another
  // device that reached the user database before the table is not undone.
  ov::Dict change = record;
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT favorite, viewed, locked, bestname, subClass, datatype, shortdesc, comboname, RA_Radians, DEC_Radians "
      "FROM [attributed objects] WHERE uuid = ?1",
      {uuid});
  // With no row, or a failed query, this is empty and the marks below compare as not set.
  const ov::Dict shown = rows && !rows->empty() ? rows->front() : ov::Dict{};
  for (const char* mark : {"favorite", "viewed", "locked"}) {
    const ov::Value* sent = ov::find(change, mark);
    if (!sent) continue;
    const ov::Value* now = ov::find(shown, mark);
    // Compared as set or not set, not by number. Sent 1 with 1 in the table is dropped; sent 1
    // with 0 stays; sent 0 for an object with no row is dropped too.
    if ((sent->toInt() != 0) == (now && now->toInt() != 0)) change.erase(mark);
  }
  // The user database may have no record of the object yet (the row came
  // from elsewhere): the one made starts from the row as the user sees it.
  ov::Dict basis;
  // These four are always given, 0 standing in for a missing value. The positions and texts below
  // are added only when the row has them.
  for (const char* key : {"favorite", "viewed", "locked", "datatype"})
    basis[key] = int64_t{ov::find(shown, key) ? ov::find(shown, key)->toInt() : 0};
  for (const char* key : {"RA_Radians", "DEC_Radians"})
    if (const ov::Value* v = ov::find(shown, key)) basis[key] = v->toDouble();
  for (const char* key : {"bestname", "subClass", "shortdesc", "comboname"})
    if (const ov::Value* v = ov::find(shown, key)) basis[key] = *v;
  // The row was read before either write, so the basis describes the object as it stood before
  // this change. The table is written even when there is no cloud manager.
  if (OVCloudManager* cloud = OVCloudManager::getObject(true)) cloud->setAttributedObjectWith(change, basis);
  OVDatabaseManager::getObject().setAttributes(uuid, change);
}

void OVAttributedObjectsManager::modifyAttributedStatus(const ov::Dict& userInfo) {
  auto& center = ov::NotificationCenter::defaultCenter();
  namespace N = OVNotificationName;
  // Deletions are handled before additions, so an object named in both lists ends with the state
  // of the added record.
  if (const ov::Value* deleted = ov::find(userInfo, OVNotificationKey::cloudRecordsDeleted);
      deleted && deleted->array()) {
    for (const auto& idValue : *deleted->array()) {
      auto id = ov::cloud::recordIDFromValue(idValue);
      const int64_t uuid = id ? uuidOfRecordName(id->recordName) : 0;
      // Record names that are not of the "ATTR<uuid>" form come out as 0 and are passed over.
      if (uuid <= 0) continue;
      auto row = OVDatabaseManager::getObject().loadDataFromDB("SELECT uuid FROM [attributed objects] WHERE uuid = ?1",
                                                               {uuid});
      // A deletion is announced only for an object the table has a row for.
      if (!row || row->empty()) continue;
      center.post(N::unsetSQLViewed,
                  ov::Dict{{"m_CloudUUID", id->recordName}, {"uuid", uuid}, {"favorite", 0}, {"viewed", 0}});
    }
  }
  if (const ov::Value* changed = ov::find(userInfo, OVNotificationKey::cloudRecordsChangedOrAdded);
      changed && changed->array()) {
    for (const auto& record : *changed->array()) {
      // An entry without usable fields becomes an empty dictionary, which the mapping refuses for
      // want of m_CloudUUID, so it is skipped without stopping the rest.
      if (auto mapped = mapCloudRecordToOVRecord(copyRecordDictionary(record))) center.post(N::setSQLViewed, *mapped);
    }
  }
}

ov::Dict OVAttributedObjectsManager::copyRecordDictionary(const ov::Value& cloudRecord) {
  const ov::Dict* d = cloudRecord.dict();
  const ov::Value* fields = d ? ov::find(*d, "fields") : nullptr;
  return fields && fields->dict() ? *fields->dict() : ov::Dict{};
}

// The cloud name is the one required field. Missing numbers become 0, while the texts are left out
// unless they really are text, so a receiver can tell "no name sent" from a name.
std::optional<ov::Dict> OVAttributedObjectsManager::mapCloudRecordToOVRecord(const ov::Dict& f) {
  const ov::Value* cloudUUID = ov::find(f, "m_CloudUUID");
  if (!cloudUUID || !cloudUUID->isString()) return std::nullopt;
  auto integer = [&](const char* key) {
    const ov::Value* v = ov::find(f, key);
    return v ? v->toInt() : 0;
  };
  auto real = [&](const char* key) {
    const ov::Value* v = ov::find(f, key);
    return v ? v->toDouble() : 0.0;
  };
  ov::Dict out{{"uuid", integer("m_ObjectUUID")},   {"cloudUUID", *cloudUUID},
               {"favorite", integer("m_Favorite")}, {"viewed", integer("m_Viewed")},
               {"datatype", integer("m_DataType")}, {"rating", real("m_Rating")},
               {"RA_Radians", real("RA_Radians")},  {"DEC_Radians", real("DEC_Radians")}};
  for (auto [from, to] : {std::pair{"m_ShortDesc", "shortdesc"}, std::pair{"m_ObjectName", "bestname"},
                          std::pair{"m_Subclass", "subClass"}})
    if (const ov::Value* v = ov::find(f, from); v && v->isString()) out[to] = *v;
  // Unlike the texts above, an empty combined name is treated as missing.
  if (const ov::Value* v = ov::find(f, "m_ComboName"); v && v->isString() && !v->string()->empty())
    out["comboname"] = *v;
  return out;
}

// Makes the record for toggling an object: both marks come out reversed, the other facts as they
// were. A mark of 1 becomes 0; anything else, a missing mark included, becomes 1.
ov::Dict OVAttributedObjectsManager::mapFullDataComplementToAttributes(const ObjectRecord& r) {
  auto integer = [&](const char* key) {
    const ov::Value* v = ov::find(r, key);
    return v ? v->toInt() : 0;
  };
  const int64_t uuid = integer("uuid");
  const ov::Value* rating = ov::find(r, "rating");
  ov::Dict out{{"uuid", uuid},
               {"favorite", integer("favorite") == 1 ? 0 : 1},
               {"viewed", integer("viewed") == 1 ? 0 : 1},
               {"datatype", integer("datatype")},
               {"locked", integer("locked")},
               {"rating", rating ? rating->toDouble() : 0.0},
               {"m_CloudUUID", OVAttributedObject::cloudUUIDFor(static_cast<uint64_t>(uuid))}};
  for (const char* key : {"shortdesc", "subClass", "bestname"})
    if (const ov::Value* v = ov::find(r, key)) out[key] = *v;
  // The short description stands in when the record has no description of its own.
  if (const ov::Value* v = ov::find(r, "description"))
    out["description"] = *v;
  else if (const ov::Value* s = ov::find(r, "shortdesc"))
    out["description"] = *s;
  // The "safe" form of a name wins over the plain one, but either is stored under the plain key.
  for (auto [safe, plain] : {std::pair{"safepropername", "propername"}, std::pair{"safecomboname", "comboname"}}) {
    if (const ov::Value* v = ov::find(r, safe))
      out[plain] = *v;
    else if (const ov::Value* p = ov::find(r, plain))
      out[plain] = *p;
  }
  // A coordinate of exactly 0 is left out like a missing one, each of the two judged separately.
  for (const char* key : {"RA_Radians", "DEC_Radians"})
    if (const ov::Value* v = ov::find(r, key); v && v->toDouble() != 0.0) out[key] = *v;
  return out;
}

std::optional<std::vector<ObjectRecord>> OVAttributedObjectsManager::getAttributedObjectsFromSQL() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * from [attributed objects] where uuid>0");
  // A failed query and an empty table look the same to the caller: no value, not an empty list.
  if (!rows || rows->empty()) return std::nullopt;
  for (auto& row : *rows) {
    // A search name the row already has is kept. Otherwise it is the lower-case bestname, "M42"
    // giving "m42", or empty text when there is no name.
    if (ov::find(row, "searchname")) continue;
    std::string name = ov::getString(row, "bestname").value_or("");
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // beyond ASCII can be as plain char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    row["searchname"] = name;
  }
  return rows;
}

void OVAttributedObjectsManager::addAttributed(int which) {  // offered
  if (which != 0) return;
  // This record carries none of the three marks, so the comparison in setAttributedObject() has
  // nothing to drop and the name and rating go through as they are.
  setAttributedObject(ov::Dict{{"bestname", "M42"}, {"uuid", 1976}, {"rating", 4.21}});
}
