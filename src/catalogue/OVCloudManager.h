#pragma once
// The program's door to the user database: it starts the user database and
// the cloud synchronisation, and stores the user's attribute changes as
// OVAttributedObject records, from which the cloud extension uploads them.
//
// An attribute change is made on a copy of the stored record and assigns
// only what the change carries, so notes, the creation date and the fields
// the change does not mention survive, and only the changed fields go up.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cloud/KeyValueDatabase.h"
#include "platform/foundation/Value.h"

class OVCloudManager {
 public:
  // The one manager; created (with the user database and the cloud
  // synchronisation, in that order) on the first call with `create`.
  static OVCloudManager* getObject(bool create);
  // The catalogue starts the cloud manager when it opens: plugs that in.
  static void plugIntoCatalogue();
  // The program's end: cloud work still under way is cancelled, nothing new
  // starts, and the cloud side is let go. Pending changes stay in the user
  // database for the next start.
  static void shutdown();
  static void resetForTesting() { shutdown(); }

  // "ATTR" + 42 -> "ATTR42".
  static std::string getKeyString(const std::string& prefix, int64_t value);

  // Stores the user's change of an object's attributes (an attribute record
  // with "uuid") in one synchronous transaction, then lets the extension
  // upload. A record without a positive "uuid" stores nothing. An object
  // without a stored record gets one made from `shown` (its attribute-table
  // row: the marks the user sees) with the change over it, so that marks the
  // change does not carry go up as they are, not as 0.
  void setAttributedObjectWith(const ov::Dict& record, const ov::Dict& shown = {});
  // Asynchronous removals of "ATTR<uuid>" and "FAVE<uuid>".
  void removeAttributedObjectWith(const ov::Dict& record);
  void removeFavoriteWith(const ov::Dict& record);
  // In one read: the object of `key`, then of every key of the collection in
  // turn; answers the last one read.
  ov::cloud::ObjectPtr fetchAttributedObjects(const std::string& collection, const std::optional<std::string>& key);
  // Only "AttributedObject" reads (and keeps nothing); answers nothing.
  ov::cloud::ObjectPtr fetchCloudData(const std::string& collection);

 private:
  OVCloudManager();
  ov::Dict m_CloudDictionary;
};
