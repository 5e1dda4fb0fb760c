#include "ui/OVDemoSelectionMenu.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "skyview/OVDemoManager.h"

namespace N = OVNotificationName;

std::shared_ptr<OVDemoSelectionMenu> OVDemoSelectionMenu::initWithFile(const std::string& fileName) {
  OVDemoManager::getObject();
  auto menu = std::make_shared<OVDemoSelectionMenu>();
  OVDemoSelectionMenu* self = menu.get();
  menu->m_Observer.observe({N::orientationChanged}, [self](const ov::Notification&) {
    if (!self->m_IsTornOff || !self->isShown()) return;
    // Resizes of a desktop window are not rotations: the kept place follows
    // the nearest edges for any new size (a true rotation gives the
    // orientation's origin).
    float w = 0, h = 0;
    getScreenSize(w, h);
    const Rect f = self->getFrame();
    self->moveToPoint(self->draggedPlace().placeIn({w, h}, {f.width, f.height}));
  });
  menu->createMenuWithFile(fileName);
  return menu;
}

void OVDemoSelectionMenu::showAtPoint(Point p, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                                      bool ignoreOrientation) {
  m_IsTornOff = false;
  OVPopupMenu::showAtPoint(p, std::move(inView), afterView, ignoreOrientation);
}

void OVDemoSelectionMenu::handleMenuItem(KxMenuItem& row) {
  if (row.isTitleItem) {
    m_IsTornOff = false;
  } else if (row.name == "vr") {
    postFromRow(N::updatedVRMode, row, std::nullopt);
  } else {
    // A row without a file name still asks for a demo; the player plays
    // nothing for it.
    ov::Dict info;
    if (row.userInfo) info["demoFileName"] = *row.userInfo;
    postFromRow(N::demo, row, std::move(info));
  }
  if (!m_IsTornOff) dismissMenu();
}

void OVDemoSelectionMenu::dismissMenu() { m_KxMenu->dismissMenu(); }

void OVDemoSelectionMenu::beginDragging() {
  m_KxMenu->showArrow(false);
  m_IsTornOff = true;
}
