#include "catalogue/AttributeTable.h"

#include <sqlite3.h>

#include <mutex>
#include <optional>

#include "catalogue/CatalogueQueries.h"
#include "catalogue/CatalogueStatement.h"
#include "catalogue/OVStoreNotice.h"
#include "catalogue/WorkingCopy.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/Log.h"

namespace ov::catalogue {

namespace {

int64_t payloadUUID(const ov::Notification& n) {
  const ov::Value* v = ov::find(n.info(), "uuid");
  return v ? v->toInt() : 0;
}

}  // namespace

std::string AttributeTable::openPath() const { return m_Queries.workingCopy().openPath(); }

std::string AttributeTable::databasePath() const { return m_Queries.workingCopy().databasePath(); }

void AttributeTable::mergeWithAttributes(ObjectRecord& record) {
  const ov::Value* uuid = ov::find(record, "uuid");
  auto rows =
      m_Queries.loadDataFromDB("SELECT * FROM [attributed objects] WHERE uuid = ?1", {uuid ? uuid->toInt() : 0});
  if (!rows || rows->empty()) return;
  const ObjectRecord& stored = rows->front();
  for (const char* key : {"favorite", "viewed"})
    if (const ov::Value* v = ov::find(stored, key)) record[key] = *v;
  const ov::Value* raValue = ov::find(record, "ra");
  const ov::Value* decValue = ov::find(record, "dec");
  const double ra = raValue ? raValue->toDouble() : 0.0;
  const double dec = decValue ? decValue->toDouble() : 0.0;
  setPositionRadians(record, ra, dec);
}

void AttributeTable::setAttributes(int64_t uuid, const ObjectRecord& record) {
  auto integer = [&](const char* key) -> std::optional<int64_t> {
    const ov::Value* v = ov::find(record, key);
    return v ? std::optional<int64_t>(v->toInt()) : std::nullopt;
  };
  auto text = [&](const char* key) -> std::string {
    const ov::Value* v = ov::find(record, key);
    return v && !v->isNull() ? v->toString() : std::string();
  };
  auto number = [&](const char* key) {
    const ov::Value* v = ov::find(record, key);
    return v ? v->toDouble() : 0.0;
  };
  const std::optional<int64_t> favorite = integer("favorite");
  const std::optional<int64_t> locked = integer("locked");
  const std::optional<int64_t> viewed = integer("viewed");
  const int64_t datatype = integer("datatype").value_or(0);
  if (uuid <= 0 || uuid == 2147483647) return;

  // A record that carries a safe form of its name stores that form.
  const bool useSafe = !text("safecomboname").empty();
  const std::string propername = useSafe ? text("safepropername") : text("propername");
  const std::string comboname = useSafe ? text("safecomboname") : text("comboname");
  auto flag = [](const std::optional<int64_t>& v) -> ov::Value {
    return v ? ov::Value(int64_t{*v != 0}) : ov::Value();
  };

  std::lock_guard<std::mutex> writing(writerLock());
  CatalogueConnection c(openPath(), SQLITE_OPEN_READWRITE);
  // Not written (a full disk, another process holding the file): the user
  // hears it, once a run.
  auto notStored = [&] {
    OVStoreNotice::report(OVStoreNotice::Kind::NotStored, databasePath(), c ? c.error() : "it cannot be opened");
  };
  if (!c || !c.exec("BEGIN IMMEDIATE TRANSACTION")) return notStored();
  bool ok = false;
  {
    // A new row: the record's names and position, and its marks as given
    // (0 for a mark the record does not carry: a list counts NULL as no mark,
    // but a NULL would travel as "unknown").
    CatalogueStatement insert(
        c.db(),
        "INSERT INTO [attributed objects] (uuid, favorite, viewed, bestname, subClass, propername, "
        "datatype, description, comboname, shortdesc, locked, RA_Radians, DEC_Radians) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    // clang-format off
    const Params values = {uuid,           int64_t{favorite.value_or(0) != 0}, int64_t{viewed.value_or(0) != 0},
                           text("bestname"), text("subClass"),                  propername,
                           datatype,        text("description"),                comboname,
                           text("shortdesc"), int64_t{locked.value_or(0) != 0}, number("RA_Radians"),
                           // clang-format on
                           number("DEC_Radians")};
    const int rc = insert && insert.bind(values) ? sqlite3_step(insert.get()) : SQLITE_ERROR;
    if (rc == SQLITE_DONE) {
      ok = true;
    } else if (rc == SQLITE_CONSTRAINT) {
      // The row exists: change only the attributes the record carries.
      CatalogueStatement update(c.db(),
                                "UPDATE [attributed objects] SET favorite = coalesce(?1, favorite), "
                                "locked = coalesce(?2, locked), viewed = coalesce(?3, viewed) WHERE uuid = ?4");
      ok = update && update.bind({flag(favorite), flag(locked), flag(viewed), uuid}) &&
           sqlite3_step(update.get()) == SQLITE_DONE;
      if (ok) m_Queries.setAffectedRows(sqlite3_changes(c.db()));
    }
    if (!ok)
      OV_LOG_ERROR("catalogue: cannot store the attributes of %lld: %s", static_cast<long long>(uuid), c.error());
  }
  if (ok && c.exec("COMMIT TRANSACTION")) return;
  notStored();
  c.exec("ROLLBACK TRANSACTION");
}

void AttributeTable::setAttributeFavorite(int64_t uuid, ObjectRecord& record, bool favorite) {
  record["favorite"] = favorite;
  setAttributes(uuid, record);
}

void AttributeTable::setAttributeViewed(int64_t uuid, ObjectRecord& record, bool viewed) {  // offered
  record["viewed"] = viewed;
  setAttributes(uuid, record);
}

void AttributeTable::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::UIDatabaseConnectionWillUpdateNotification ||
      n.name == OVNotificationName::UIDatabaseConnectionDidUpdateNotification)
    return;
  if (handleFavoriteNotifications(n)) return;
  handleViewedNotifications(n);
}

bool AttributeTable::handleFavoriteNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::userChangedFavorite) {
    const ov::Value* favorite = ov::find(n.info(), "favorite");
    ov::NotificationCenter::defaultCenter().post(favorite && favorite->toInt() != 0 ? N::setFavorite : N::unsetFavorite,
                                                 n.info());
    return true;
  }
  if (n.name == N::setSQLFavorite || n.name == N::unsetSQLFavorite) {
    ObjectRecord record = n.info();
    setAttributeFavorite(payloadUUID(n), record, n.name == N::setSQLFavorite);
    return true;
  }
  return false;
}

bool AttributeTable::handleViewedNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (n.name == N::setSQLViewed || n.name == N::unsetSQLViewed) {
    // The poster puts "viewed" into the payload.
    setAttributes(payloadUUID(n), n.info());
    return true;
  }
  return n.name == N::userChangedViewed;
}

}  // namespace ov::catalogue
