#pragma once
// The planet list (every row of the planets-and-moons table, moons
// indented): a tap centres the body, the disclosure pushes the planet pane,
// the menu button opens the body's action menu. The action menu (one per
// body, kept) centres, hovers, shadows, holds a fixed place, locks on or
// flies by; dragged off its anchor it is torn off and stays open through its
// actions until its title is tapped. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "info/OVObjectListBase.h"
#include "ui/OVPopupMenu.h"

class OVPlanetSelectorActionMenu : public OVPopupMenu {
 public:
  static constexpr const char* kMenuFile = "planetPopupMenu";
  static std::shared_ptr<OVPlanetSelectorActionMenu> initWithFile(const std::string& fileName);

  void registerDictionary(const ObjectRecord& record) { m_ObjectDictionary = record; }
  const ObjectRecord& record() const { return m_ObjectDictionary; }
  void showAtPoint(Point point, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                   bool ignoreOrientation) override;
  void dismissMenu() override;
  void beginDragging() override;
  void handleMenuItem(KxMenuItem& row) override;

 private:
  ObjectRecord m_ObjectDictionary;
  ov::ObserverToken m_Observer;
};

// Opens the action menu of a list row's body from the row's menu button;
// the menus are kept by the name given.
class OVPlanetActionMenus {
 public:
  // Closes the other menus that are not torn off, then shows this row's menu
  // titled `title` at the centre of the button: over the sky on a large
  // screen (`overSky`), else in and after the list's view.
  void open(const ObjectRecord& record, const std::string& key, const std::string& title, ov::kit::View& button,
            const std::shared_ptr<ov::kit::View>& listView, bool overSky);
  // The row's menu under its key, made on first use, titled and holding the record.
  OVPlanetSelectorActionMenu& make(const ObjectRecord& record, const std::string& key, const std::string& title);
  void clear() { m_Menus.clear(); }
  OVPlanetSelectorActionMenu* menuFor(const std::string& key) const;

 private:
  std::map<std::string, std::shared_ptr<OVPlanetSelectorActionMenu>> m_Menus;
};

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
