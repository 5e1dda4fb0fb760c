#pragma once
// The Find menu: the root of object finding, one row per entry of the find
// list of the edition ("combinedFindList.plist"; the light edition's and the
// VR edition's own files). A row (or its accessory) opens its list on the
// menu's navigation stack by the entry's "idtag"; the favourites row opens
// nothing and shows the favourites manager's alert while there are none.
// The find manager shows the menu in a floating window, or on a phone pushes
// it on the shell's navigation. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/kit/TableView.h"
#include "ui/OVDraggableView.h"
#include "ui/OVParentTableViewController.h"

class OVFindViewController : public OVParentTableViewController,
                             public ov::kit::TableViewDataSource,
                             public ov::kit::TableViewDelegate,
                             public OVDraggableViewDelegate {
 public:
  static constexpr float kRowHeight = 47;
  static constexpr const char* kCellIdentifier = "otherCoolStuff";

  static std::shared_ptr<OVFindViewController> getObject();
  // Forgets the menu, its window and every list and guide screen (tests).
  static void resetForTesting();
  // The find manager's window (the menu in a navigation window) and its push
  // on the shell's navigation in the small layout.
  static void registerWithFindManager();
  // Shows the bar and pushes the menu (or goes back to it when it is on the
  // stack already); back at the sky, the bar hides again.
  static void pushOnSmallScreen(ov::kit::NavigationController& nav);
  // The find list of an edition ("combinedFindList" and the edition's variants).
  static std::string findListName(int edition);

  OVFindViewController();
  void loadView() override;
  ov::kit::TableView& tableView();

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return kRowHeight; }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void accessoryButtonTapped(ov::kit::TableView& table, ov::kit::IndexPath path) override { didSelectRow(table, path); }

  // The controller a tag opens (none for "favorites", which goes through
  // the favourites manager, for "monthlyhighlights" and unknown tags).
  static std::shared_ptr<ov::kit::ViewController> controllerForTag(const std::string& tag);
  const std::vector<ov::Dict>& entries() const { return m_Array; }
  // A touch began on the menu's window: "findWindowStateChange".
  void startDragging() override;

 private:
  // The table's and the rows' colours, as night vision has them now.
  void fill(ov::kit::TableView& table);

  std::vector<ov::Dict> m_Array;
  // Night vision turned on or off: the rows take its colours.
  ov::ObserverToken m_Observer;
};
