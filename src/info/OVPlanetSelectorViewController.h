#pragma once
// The planet list (every row of the planets-and-moons table, moons
// indented): a tap centres the body, the disclosure pushes the planet pane,
// the menu button opens the body's action menu. Main thread only.

#include <memory>
#include <string>

#include "info/OVObjectListBase.h"
#include "info/OVPlanetActionMenus.h"

class OVPlanetSelectorViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVPlanetSelectorViewController> getObject();
  static void resetForTesting();

  void viewDidLoad() override;
  // "centerSolarSystemObject" with the row's record.
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
  void selectHamburger(OVFindCustomCell& cell) override;
  OVPlanetActionMenus& menus() { return m_PlanetActionMenuDict; }

 private:
  OVPlanetActionMenus m_PlanetActionMenuDict;
};
