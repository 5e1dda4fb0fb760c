#pragma once
// The Demos submenu: each row plays its demo ("demo" with the row's user
// info as "demoFileName"), "vr" posts "updatedVRMode", the title row ends a
// tear-off. Dragging it tears it off: it then stays open when its parent
// closes or a demo is chosen, and keeps its place at its distances to the
// screen's edges when the screen turns or changes size.

#include <memory>
#include <string>

#include "ui/OVPopupMenu.h"

class OVDemoSelectionMenu : public OVPopupMenu {
 public:
  static std::shared_ptr<OVDemoSelectionMenu> initWithFile(const std::string& fileName);
  void showAtPoint(Point point, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                   bool ignoreOrientation) override;
  void handleMenuItem(KxMenuItem& row) override;
  // Closes the panel without "popupMenuDismissed".
  void dismissMenu() override;
  void beginDragging() override;

 private:
  ov::ObserverToken m_Observer;
};
