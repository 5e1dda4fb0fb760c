#pragma once
// The message inbox's store: the records of "messages.plist" in the
// documents folder (seeded from the built-in copy), the unread count shown
// as the window title's badge, and what opening a message does. Records are
// read type-checked: a record that is not a dictionary is dropped, a key
// whose value has the wrong type, or holds text that is not well-formed
// UTF-8, is dropped from its record. A file that
// cannot be read as a list is set aside (never overwritten) and the seed is
// read in its place. Main thread only.
//
// Opening a message marks it read, then: a "URL" opens when it is an http(s)
// address (in the desktop's browser) or a built-in page ("help/x.htm", shown
// in the page screen); any other is refused and logged. A "commandURL" is
// read as given (its query's name=value pairs) and posted as "commandURL",
// which checks every value before applying any; a record naming another
// notification is refused and logged.

#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace ov::kit {
class NavigationController;
}

class OVAPNManager {
 public:
  static constexpr const char* kFileName = "messages.plist";

  static OVAPNManager& getObject();
  static OVAPNManager* existing();
  static void resetForTesting();
  // Fills start-up's inbox slot: the store is made at start and sets the badge.
  static void registerSlots();

  OVAPNManager();
  void initMessageList();
  ov::Array& getMessageArray() { return m_MessageArray; }
  // Appends a record (type-checked; nothing when it is not a dictionary) and posts "refreshMessages".
  bool addToMessageList(const ov::Value& record);
  int getUnreadMessageCount() const;
  bool saveMessages() const;
  // Marks the record read and does what it carries (see the top); the page
  // screen is pushed on the navigation controller when there is one.
  void openMessage(size_t index, ov::kit::NavigationController* nav);
  // Removes a record (an index outside the list removes nothing), saves and sets the badge.
  void deleteMessage(int64_t row);

  // A record with the keys of the wrong type dropped; nothing when it is not a dictionary.
  static std::optional<ov::Dict> checkedRecord(const ov::Value& value);
  // The file's records, type-checked; nothing when the bytes are not a list.
  static std::optional<ov::Array> parseMessages(const void* bytes, size_t size);
  // The records of a list, type-checked.
  static ov::Array checkedRecords(const ov::Array& list);

 private:
  void updateBadge() const;
  ov::Array m_MessageArray;
  bool m_FileUnreadable = false;  // the file is there but could not be read: not written over
  ov::ObserverToken m_Observer;
};
