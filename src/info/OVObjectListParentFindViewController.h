#pragma once
// The base of the object lists of the Find menu (OVObjectListBase.h).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/OVObjectListBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/TableView.h"
#include "ui/OVParentTableViewController.h"

class OVObjectListParentFindViewController : public OVParentTableViewController,
                                             public ov::kit::TableViewDataSource,
                                             public ov::kit::TableViewDelegate,
                                             public OVListDelegate {
 public:
  static constexpr float kRowHeight = 47, kOpenRowHeight = 96;
  // The width a list and its rows lay out at until the popover gives one.
  static constexpr float kDefaultWidth = 320;
  static constexpr float kDescColorScale = 1;  // the class colour itself (at 0.75 H II regions read at 3.5:1)

  OVObjectListParentFindViewController();
  ~OVObjectListParentFindViewController() override;

  // The table, then viewDidLoad.
  void loadView() override;
  ov::kit::TableView& tableView();
  virtual void viewDidLoad();
  void adjustToOrientation();

  int numberOfSections(ov::kit::TableView&) override;
  int numberOfRows(ov::kit::TableView&, int section) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  std::vector<std::string> sectionIndexTitles(ov::kit::TableView&) override;
  int sectionForSectionIndexTitle(ov::kit::TableView&, const std::string&, int index) override;
  void accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath) override {}

  // Planets (4, 20), "We're all gonna die" (9) and solar-system objects (14).
  static bool shouldShowHamburger(int64_t dataType);
  void selectOpenDrawerButton(OVFindCustomCell& cell, bool openTray) override;

  // The user's attribute rows (none when there are none).
  static std::optional<std::vector<ObjectRecord>> getAttributedObjectsFromSQL();
  static OVAttributeIndex indexAttributes(const std::vector<ObjectRecord>& rows);
  // Copies the matching row's "favorite" and "viewed" into the record, or
  // removes them where the row has none; without a row the record keeps them.
  static void mergeWithAttributes(ObjectRecord& record, const OVAttributeIndex& index);
  // Merges the attribute table into every record of the list.
  void getConsolidatedArray();
  // Merges these attribute rows into the records that have one.
  virtual void mergeAttributeRows(const std::vector<ObjectRecord>& rows);

  // The record of a row (with the index when the list is indexed).
  virtual ObjectRecord* recordAt(ov::kit::IndexPath path) const;
  // The "uuid" of a row's record (a list whose records are kept packed reads
  // it without unpacking the record).
  virtual std::optional<int64_t> recordUUID(ov::kit::IndexPath path) const;
  // The number of records of a plain list.
  virtual size_t recordCount() const { return m_ContentArray.size(); }
  const std::vector<ObjectRecord*>& records() const { return m_ContentArray; }
  const std::vector<std::vector<OVDataWrapper>>* indexArray() const { return m_IndexArray ? &*m_IndexArray : nullptr; }
  int64_t openedObjectUUID() const { return m_OpenedObjectUUID; }
  int64_t trayStyle() const { return m_TrayStyle; }

 protected:
  // Sorts wrappers of the records into the collation's sections, in record order.
  void configureSections();
  // Observes "orientationChanged" and "refreshAttributeDisplays"; the
  // refresh runs refreshAttributes on the main loop.
  void observeListNotifications();
  virtual void refreshAttributes();
  // The pushes of the lists: onto the list's navigation controller, animated.
  void push(std::shared_ptr<ov::kit::ViewController> controller);

  std::vector<ObjectRecord*> m_ContentArray;
  std::optional<std::vector<std::vector<OVDataWrapper>>> m_IndexArray;
  const ov::kit::IndexedCollation* m_Collation = nullptr;
  int64_t m_OpenedObjectUUID = 0;
  int64_t m_TrayStyle = 1;

 private:
  ov::ObserverToken m_ListObserver;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
