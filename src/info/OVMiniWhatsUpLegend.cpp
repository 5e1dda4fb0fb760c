/*
 * Keeps the legend's floating window and switches the interface tint along with night vision when
 * the legend is shown. The window is built once in the constructor; show updates the tint and then
 * adds the window, and either of two notifications fades it out. The theme's tint is held outside
 * the object while red replaces it, so that a later show can put it back.
 */
#include "info/OVMiniWhatsUpLegend.h"

#include <cairo.h>

#include <algorithm>
#include <optional>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/OVMiniWhatsUpLegendViewController.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/ImageView.h"

namespace {
namespace N = OVNotificationName;

// The appearance's tint before night vision turned it red, while it is red.
std::optional<ov::kit::Color>& savedTint() {
  // Empty means that the tint is not replaced at present; show uses this to tell whether there is
  // something to restore.
  static std::optional<ov::kit::Color> tint;
  return tint;
}
}  // namespace

OVMiniWhatsUpLegend* OVMiniWhatsUpLegend::getObject(bool create) {
  return create ? &ov::Singleton<OVMiniWhatsUpLegend>::get() : ov::Singleton<OVMiniWhatsUpLegend>::existing();
}

void OVMiniWhatsUpLegend::resetForTesting() {
  ov::Singleton<OVMiniWhatsUpLegend>::reset();
  savedTint().reset();
}

OVMiniWhatsUpLegend::OVMiniWhatsUpLegend() {
  m_Observer.observe({N::overviewLegendOff, N::overviewOff},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  initRootController();
}

OVMiniWhatsUpLegend::~OVMiniWhatsUpLegend() {
  // Takes the window off a parent that may still hold it.
  if (m_DraggableView) m_DraggableView->removeFromSuperview();
}

void OVMiniWhatsUpLegend::initRootController() {
  if (m_HostingController) return;
  // Static, so it lives until the process ends and outlasts this object; a legend made after a
  // reset uses the same controller.
  static OVMiniWhatsUpLegendViewController controller;
  m_HostingController = controller.loadHostedViewWithWindowWidth(120, 290);
  m_Draggable = std::make_unique<OVDraggable>(m_HostingController, OVDraggableView::kSized, 120, 290);
  m_DraggableView = m_Draggable->getDraggableView();
  // The window's own close cross lies over the legend's: it closes the same way.
  m_DraggableView->setContentDelegate(this);
  m_DraggableView->setOrigin({80, 80});  // the window keeps its size: 120 x 290 and its border
  m_DraggableView->setHidden(false);
}

void OVMiniWhatsUpLegend::show(ov::kit::View& parent) {
  const int layout = getLayoutClass(false);
  const ov::kit::Color red = ov::kit::Color::rgba(1, 0, 0, 1);
  // A copy: changes to it take effect only through setCurrent.
  ov::kit::Appearance look = ov::kit::Appearance::current();
  if (OVPrefs::getObject().isOn(OVPrefFlag::NightVision)) {
    // Saved only the first time. On a second show in night vision the current tint is already red,
    // and saving that would lose the theme's colour.
    if (!savedTint()) savedTint() = look.tintColor;
    look.tintColor = red;
    ov::kit::Appearance::setCurrent(look);
    parent.setTintColor(red);
  } else if (savedTint()) {
    // Night vision went off since: the theme's tint again.
    look.tintColor = *savedTint();
    // Emptied once restored, so the next switch to night vision saves the tint that is current
    // then.
    savedTint().reset();
    ov::kit::Appearance::setCurrent(look);
    parent.setTintColor(ov::kit::Color::clear());
  }
  // Comes after the tint work, so the phone layout gets the tint change but no window.
  if (layout == OVDeviceClassPhone) return;  // the phone layout (the only one below 5)
  parent.addSubview(m_DraggableView);
  OVUtilsUI::fadeIntoView(*m_DraggableView, kFadeInDuration);
}

// Does not touch the window itself; the notification comes back to handleNotifications, which
// fades it.
void OVMiniWhatsUpLegend::closedDraggable() { ov::NotificationCenter::defaultCenter().post(N::overviewLegendOff); }

void OVMiniWhatsUpLegend::handleNotifications(const ov::Notification& note) {
  // Closing the whole overview closes its legend as well.
  if (note.name == N::overviewLegendOff || note.name == N::overviewOff) {
    OVUtilsUI::fadeOutOfView(*m_DraggableView, m_DraggableView->fadeInOutDuration(), true);
  }
}
