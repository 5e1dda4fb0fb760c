/*
 * Keeps one action menu per key and opens it at a row's button, in the coordinates of whichever
 * view is to hold it.
 */
#include "info/OVPlanetActionMenus.h"

#include "core/OVNotificationName.h"
#include "platform/foundation/NotificationCenter.h"

namespace N = OVNotificationName;

OVPlanetSelectorActionMenu* OVPlanetActionMenus::menuFor(const std::string& key) const {  // offered
  auto it = m_Menus.find(key);
  return it == m_Menus.end() ? nullptr : it->second.get();
}

OVPlanetSelectorActionMenu& OVPlanetActionMenus::make(const ObjectRecord& record, const std::string& key,
                                                      const std::string& title) {
  // The lookup adds an empty slot for a new key, filled just below. Title and record are set on
  // each call, so a menu used before doesn't keep the previous ones.
  auto& menu = m_Menus[key];
  if (!menu) menu = OVPlanetSelectorActionMenu::initWithFile(OVPlanetSelectorActionMenu::kMenuFile);
  menu->setTitle(title);
  menu->registerDictionary(record);
  return *menu;
}

void OVPlanetActionMenus::open(const ObjectRecord& record, const std::string& key, const std::string& title,
                               ov::kit::View& button, const std::shared_ptr<ov::kit::View>& listView, bool overSky) {
  // Posted before this menu is shown, so the request to close doesn't hit the menu being opened.
  ov::NotificationCenter::defaultCenter().post(N::dismissPlanetActionPopupMenu);
  const ov::kit::Rect f = button.frame();
  const ov::kit::Point centre{f.x + f.width / 2, f.y + f.height / 2};
  // A frame is given in the superview's coordinates, so the superview converts the centre: a
  // button at 280, 8 sized 30 by 30 gives 295, 23 there.
  const ov::kit::Point inWindow = button.superview() ? button.superview()->convertToWindow(centre) : centre;
  OVPlanetSelectorActionMenu* menu = &make(record, key, title);
  if (overSky || !listView) {
    std::shared_ptr<ov::kit::View> host = OVPopupMenu::hostView();
    const ov::kit::Point at = host ? host->convertFromWindow(inWindow) : inWindow;
    menu->showAtPoint(at, nullptr, nullptr, true);
  } else {
    menu->showAtPoint(listView->convertFromWindow(inWindow), listView, listView.get(), true);
  }
  menu->setAlpha(1, true);
}
