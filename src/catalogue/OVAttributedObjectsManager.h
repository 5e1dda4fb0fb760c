#pragma once
// Keeps the user's attributes of sky objects in step in two places: the
// catalogue's attribute table (every list and pane reads it) and the user
// database (which uploads them). User changes go to both; records that
// arrive from the cloud go to the attribute table; then the screens hear
// "refreshAttributeDisplays".
//
// "cloudRecordsChanged" arrives on a cloud thread: the attribute-table
// writes and the "refreshAttributeDisplays" that follow run there too.

#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"

class OVAttributedObjectsManager {
 public:
  // The one manager, created on the first call with `create`; creating it
  // lets the catalogue start the cloud manager when it opens, or at once
  // when the catalogue opened before (OVCloudManagerLink).
  static OVAttributedObjectsManager* getObject(bool create);
  static void resetForTesting();

  // Stores an attribute record in the user database (synchronously), then
  // in the attribute table. Marks (favourite, viewed, locked) that read as
  // the attribute table shows them are not changes and are left out.
  void setAttributedObject(const ov::Dict& record);
  // Writes what "cloudRecordsChanged" carries into the attribute table: a
  // changed record's favourite and viewed state (and, for a new row, its
  // names and position); a deletion of "ATTR<uuid>" clears the object's
  // favourite and viewed marks where it has a row.
  void modifyAttributedStatus(const ov::Dict& userInfo);

  // Every field of a cloud record (as it travels in notifications) by key.
  static ov::Dict copyRecordDictionary(const ov::Value& cloudRecord);
  // An object record from a cloud record's fields; nothing without "m_CloudUUID".
  static std::optional<ov::Dict> mapCloudRecordToOVRecord(const ov::Dict& fields);
  // The attribute record of a favourite or viewed toggle on an object record
  // (both states flipped).
  static ov::Dict mapFullDataComplementToAttributes(const ObjectRecord& record);
  // The attribute table's rows with a uuid above 0 ("searchname" filled from
  // "bestname" where missing); nothing when there are none.
  std::optional<std::vector<ObjectRecord>> getAttributedObjectsFromSQL();
  // Developer hook: 0 stores a sample attribute of M42.
  void addAttributed(int which);

  void handleNotifications(const ov::Notification& notification);

 private:
  OVAttributedObjectsManager();
  ov::ObserverToken m_Observer;
};
