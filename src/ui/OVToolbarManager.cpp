/*
 * Builds the hamburger button and the main menu's manager, then answers taps, drags and
 * notifications. A tap turns the menu flag on, opens the menu and fades the button out; the menu's
 * close notification fades it in again. The menu flag also decides whether leaving shy mode may
 * bring the button back. Each finished drag is stored as a place relative to the screen's edges,
 * from which a rotation or resize lays the button out anew.
 */
#include "ui/OVToolbarManager.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/View.h"
#include "ui/OVFadable.h"
#include "ui/OVPopupMenu.h"

namespace N = OVNotificationName;

namespace {

constexpr float kHamburgerSide = 47;

}  // namespace

OVToolbarManager& OVToolbarManager::getObject() {
  ov::kit::assertMainThread();
  return ov::Singleton<OVToolbarManager>::get([] { return std::make_shared<OVToolbarManager>(); },
                                              [](OVToolbarManager& manager) { manager.initToolbars(); });
}

OVToolbarManager* OVToolbarManager::existing() { return ov::Singleton<OVToolbarManager>::existing(); }  // offered

void OVToolbarManager::resetForTesting() { ov::Singleton<OVToolbarManager>::reset(); }

OVToolbarManager::OVToolbarManager() = default;

OVToolbarManager::~OVToolbarManager() {
  // The button was given this manager as its delegate, so it leaves the screen before the manager
  // goes.
  if (m_HamburgerButton) m_HamburgerButton->removeFromSuperview();
}

ov::kit::Rect OVToolbarManager::getElementFrame(int element) {
  if (element != kHamburgerID) return {};
  float w = 0, h = 0;
  getScreenSize(w, h);
  // On a phone 375 points wide x is 312.33, which leaves 15.67 points to the right of the button;
  // on a tablet 1024 wide x is 930 and the gap is 47.
  if (getDeviceClass() == OVDeviceClassPhone) return {w - 62.666666666666664f, 47, kHamburgerSide, kHamburgerSide};
  return {w - 94, 94, kHamburgerSide, kHamburgerSide};
}

void OVToolbarManager::initToolbars() {
  initMenus();
  m_Observer.observe({N::orientationChanged, N::mainMenuXButtonSelected, N::enterShyMode, N::exitShyMode},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVToolbarManager::initMenus() {
  m_MainPopupMenuManager = std::make_unique<OVPopupMainMenuManager>(ov::kit::Point{0.1f, 0.1f});
  std::shared_ptr<ov::kit::View> host = OVPopupMenu::hostView();
  m_HamburgerButton = addDraggableButton("hamburger.nogradient.64.png", host.get());
  // With the menu flag already on, the button starts unseen until the menu's close notification.
  if (OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus)) m_HamburgerButton->setAlpha(0);
}

std::shared_ptr<OVDraggableButton> OVToolbarManager::addDraggableButton(const std::string& imageName,
                                                                        ov::kit::View* view) {
  const Rect frame = getElementFrame(kHamburgerID);
  auto button = std::make_shared<OVDraggableButton>();
  // The picture is drawn large for sharp screens and shown at the button's size.
  ov::kit::Bitmap::Ptr image = ov::kit::Bitmap::named(imageName);
  // The new scale makes the picture 47 points wide: a 94-point picture at scale 1 gets scale 2,
  // and its 94 pixels then cover 47 points. The width check keeps a zero scale out.
  if (image && image->size().width > 0)
    image = ov::kit::Bitmap::fromImage(image->toImage(), image->scale() * image->size().width / kHamburgerSide);
  button->setWithLocation(frame.origin(), image, nullptr, view, 0.5f, this, kHamburgerID);
  button->setFrame(frame);
  button->makeFadable(0, 0.5);
  // Stored once the frame is final, so that a rotation before the first drag has a place to work
  // from.
  storePlaces(button->frame());
  button->tintImage(OVThemeManager::getObject().getColorForTheme(28));
  return button;
}

void OVToolbarManager::storePlaces(Rect frame) {
  OVUtilsUI::generateOrientatedPositions(frame, m_HamburgerLandscape, m_HamburgerPortrait);
  m_HamburgerPlace = OVEdgePlace::current(frame.origin());
}

void OVToolbarManager::showMenu() { m_MainPopupMenuManager->show(); }

void OVToolbarManager::refreshScreenElements() {
  if (!m_HamburgerButton) return;
  // A window's resize is no rotation: the button keeps its distances to the
  // nearest edges for any new size (on a rotation that is the stored origin
  // of the new orientation), inside the screen.
  float w = 0, h = 0;
  getScreenSize(w, h);
  const Rect f = m_HamburgerButton->frame();
  const ov::kit::Point to = m_HamburgerPlace.placeIn({w, h}, {f.width, f.height});
  ov::kit::animate(1.0, [&] { m_HamburgerButton->setFrame({to.x, to.y, f.width, f.height}); });
}

void OVToolbarManager::clickedOnAnimatedButton(OVButton& button) {
  OVPrefs& prefs = OVPrefs::getObject();
  // The flag goes on before exitShyMode is posted: on that notification the handler below fades
  // the button in while the flag is off, which would work against the fade-out here.
  prefs.turnOn(OVPrefFlag::ToolbarMenus);
  showMenu();
  if (prefs.isOn(OVPrefFlag::ShyMode)) {
    ov::NotificationCenter::defaultCenter().post(N::exitShyMode);
    prefs.turnOff(OVPrefFlag::ShyMode);
  }
  button.fadeOut(4, 0.5f, 0);
}

void OVToolbarManager::doneDragging(Rect frame) { storePlaces(frame); }

void OVToolbarManager::handleNotifications(const ov::Notification& n) {
  if (!m_HamburgerButton) return;
  if (n.name == N::orientationChanged) {
    refreshScreenElements();
  } else if (n.name == N::mainMenuXButtonSelected) {
    m_HamburgerButton->fadeIn(4, 0.5f, 0.5f);
  } else if (n.name == N::enterShyMode) {
    m_HamburgerButton->fadeOut(2, 0.5f, 0);
  } else if (n.name == N::exitShyMode) {
    if (!OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus)) m_HamburgerButton->fadeIn(2, 0.5f, 0.5f);
  }
}
