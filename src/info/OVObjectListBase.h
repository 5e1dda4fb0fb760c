#pragma once
// The base of the object lists of the Find menu and the row cell they share.
//
// A list shows object records that stay where they live (the catalogue
// singletons' arrays, a deep-sky collection, the meteor showers, the
// planets-and-moons table): it keeps pointers to them, and merging the
// user's attributes (favourite, viewed) writes into those very records. Each
// row is 47 points high and has a tray under it (the row grows to 96) with
// the summary strip; at most one tray is open, remembered by uuid. Indexed
// lists sort wrappers of their records into the collation's sections.
//
// "refreshAttributeDisplays" may be posted on any thread: a list merges and
// reloads on the main loop. Main thread only otherwise.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/SkyObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "ui/OVParentTableViewController.h"

namespace ov::kit {
class IndexedCollation;
}
class OVFindCustomCell;
class OVSummmaryStripViewController;
class OVToggleButton;

// What a list cell reports to the list that owns it.
class OVListDelegate {
 public:
  virtual ~OVListDelegate() = default;
  virtual void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) {}
  virtual void selectHamburger(OVFindCustomCell& cell) {}
  // The menu button of another row cell, with the row's record.
  virtual void selectHamburgerOf(const ObjectRecord& record, ov::kit::TableViewCell& cell) {}
  virtual void selectOpenDrawerButton(OVFindCustomCell& cell, bool openTray) {}
};

// One record of an indexed list with its sort name and section.
struct OVDataWrapper {
  explicit OVDataWrapper(ObjectRecord& record);
  std::string name;  // "bestname", else "name"
  ObjectRecord* info;
  int64_t sectionNumber = 0;
};

// The user's attribute rows by uuid (the last row of a uuid wins).
using OVAttributeIndex = std::unordered_map<int64_t, const ObjectRecord*>;

// The row cell and the list base, for the callers that included them from here.
#include "info/OVFindCustomCell.h"
#include "info/OVObjectListParentFindViewController.h"
