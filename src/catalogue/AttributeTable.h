#pragma once
// The user's side of the catalogue: its attribute table ("attributed
// objects") of per-object marks, read into records, written from the
// records and from the favourite and viewed notifications.
// OVDatabaseManager's attribute calls are these (documented there).

#include <cstdint>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"

namespace ov::catalogue {

class CatalogueQueries;

class AttributeTable {
 public:
  explicit AttributeTable(CatalogueQueries& queries) : m_Queries(queries) {}
  AttributeTable(const AttributeTable&) = delete;
  AttributeTable& operator=(const AttributeTable&) = delete;

  void mergeWithAttributes(ObjectRecord& record);
  void setAttributes(int64_t uuid, const ObjectRecord& record);
  void setAttributeFavorite(int64_t uuid, ObjectRecord& record, bool favorite);
  void setAttributeViewed(int64_t uuid, ObjectRecord& record, bool viewed);

  void handleNotifications(const ov::Notification& notification);
  bool handleFavoriteNotifications(const ov::Notification& notification);
  bool handleViewedNotifications(const ov::Notification& notification);

 private:
  CatalogueQueries& m_Queries;

  std::string openPath() const;
  std::string databasePath() const;
};

}  // namespace ov::catalogue
