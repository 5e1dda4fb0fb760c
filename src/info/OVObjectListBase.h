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
#include "ui/OVHostViewControllers.h"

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

class OVFindCustomCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "OVFindCustomCell";
  static constexpr float kNameX = 35, kMoonNameX = 50;

  OVFindCustomCell();
  ~OVFindCustomCell() override;

  // Shows the record (kept by pointer: the list's records stay put).
  void registerDictionary(const ObjectRecord& record);
  // Main text, the description when given, and the main colour by the cell type.
  void setValues(const std::string& name, const std::string* desc, int64_t typeNumber);
  void setToColorMode();
  void showHamburger(bool show);
  // The tray shows the viewed button only.
  void setForViewedOnly();
  void setDescTextColor(ov::kit::Color color);
  void setDescTextColorsRed(float r, float g, float b) { setDescTextColor(ov::kit::Color::rgba(r, g, b, 1)); }
  void setTrayCaretOpen(bool open);
  bool isOpened() const { return m_OpenedState; }
  void setViewedStateIndicator(bool viewed);
  int64_t getRegisteredObjectUUID() const { return m_ObjectUUID; }
  const ObjectRecord* getDictionary() const { return m_ObjectDictionary; }
  ov::kit::Button& getHamburgerButton() { return *m_HamburgerButton; }
  ov::kit::Button& disclosureButton() { return *m_DisclosureButton; }
  ov::kit::Button& trayButton() { return *m_TrayIndicatorTemplate; }
  ov::kit::Label& nameLabel() { return *m_Name; }
  ov::kit::Label& descLabel() { return *m_Desc; }
  OVSummmaryStripViewController& summaryStrip() { return *m_SummaryStripViewController; }
  OVToggleButton& viewedIndicator() { return *m_ViewedIndicator; }
  void setDelegate(OVListDelegate* delegate) { m_Delegate = delegate; }
  void setType(uint64_t type) { m_CellType = type; }
  void setHighlighted(bool on, bool animated) override;

  // The button actions.
  void selectAccessory();
  void selectHamburger();
  void selectLeftmostButton();

  void setSelected(bool, bool) override {}
  // Taken again for another row: the record of the last one is let go, so
  // nothing reads it before the new row is registered.
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  // The viewed mark and the name's indent (a moon's row) of the object.
  void layoutCell(const SkyObject& object);
  const ObjectRecord* m_ObjectDictionary = nullptr;
  int64_t m_ObjectUUID = 0;
  bool m_OpenedState = false;
  uint64_t m_CellType = 0;
  bool m_StripRegistered = false;
  std::shared_ptr<ov::kit::Label> m_Name, m_Desc;
  std::shared_ptr<ov::kit::Button> m_DisclosureButton, m_HamburgerButton, m_TrayIndicatorTemplate;
  std::shared_ptr<ov::kit::View> m_ButtonParentView, m_SummaryTemplate;
  std::unique_ptr<OVToggleButton> m_TrayButton, m_ViewedIndicator;
  std::shared_ptr<OVSummmaryStripViewController> m_SummaryStripViewController;
  OVListDelegate* m_Delegate = nullptr;
};

class OVObjectListParentFindViewController : public OVParentTableViewController,
                                             public ov::kit::TableViewDataSource,
                                             public ov::kit::TableViewDelegate,
                                             public OVListDelegate {
 public:
  static constexpr float kRowHeight = 47, kOpenRowHeight = 96;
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
