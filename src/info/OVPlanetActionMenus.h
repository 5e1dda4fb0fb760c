#pragma once

#include <map>
#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "info/OVPlanetSelectorActionMenu.h"
#include "platform/kit/View.h"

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
