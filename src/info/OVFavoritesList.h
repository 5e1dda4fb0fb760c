#pragma once
// The favourites list: every object the user marked as a favourite, of any
// kind, read from the attribute table (in its order) when the view loads and
// again on every "refreshAttributeDisplays"; each row shows the catalogue's
// record of its object with the row's marks, and a mark of an object the
// catalogue does not hold is left out. A tap centres the object
// ("centerWithUUID"), the disclosure pushes the pane of its kind with the
// catalogue's full record, and a solar-system row's menu button opens the
// planet action menu. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "info/OVObjectListBase.h"
#include "info/OVPlanetActionMenus.h"

class OVFavoritesListViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVFavoritesListViewController> getObject();
  static void resetForTesting();
  // Makes the favourites manager hand this list out.
  static void registerWithFavoritesManager();

  void viewDidLoad() override;
  // Shows the "No Favorites" alert when the list is empty.
  void viewDidAppear();
  // Rebuilds the rows from the attribute table.
  void getConsolidatedArray();
  int64_t getFavoriteItemCount();

  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
  void selectHamburger(OVFindCustomCell& cell) override;
  OVPlanetActionMenus& menus() { return m_PlanetActionMenuDict; }

  // Row preparation by kind, offered for rows read straight from the
  // catalogue (the list's own rows come from the attribute table):
  // "displayname" from "bestname" and "displaytype" the kind's text; a
  // deep-sky row also gets its radians from its position texts.
  static std::string bestName(const ObjectRecord& row);
  static void setDSOCell(ObjectRecord& row);
  static void setStarCell(ObjectRecord& row);
  static void setConstCell(ObjectRecord& row);
  // A solar-system row: its menu made under its name, the menu button shown.
  void setPlanetCell(OVFindCustomCell& cell, const ObjectRecord& row);
  // The deep-sky rows marked favourite in the catalogue itself, by name,
  // prepared for display (the catalogue ships with none marked).
  static std::vector<ObjectRecord> getFavoritesFromSQL();

 protected:
  void refreshAttributes() override;

 private:
  // The rows' records (the catalogue's, keyed by identifier), each at one
  // address for the life of the list: a refresh writes a row's new marks over
  // its record, so a cell still holding an earlier row never holds freed
  // memory. A row that left the favourites keeps its record until the list
  // goes.
  std::unordered_map<int64_t, std::unique_ptr<ObjectRecord>> m_Store;
  OVPlanetActionMenus m_PlanetActionMenuDict;
};
