/*
 * Builds one floating window out of a hosted chart and a star layer, and keeps it for reuse
 * between showings. Construction makes the views, show puts them on a parent and starts the
 * controller, and notifications take them off again. Closing by the cross goes through the mini
 * view, and the window reacts to the resulting notification.
 */
#include "info/OVMiniWhatsUp.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVMiniWhatsUpStarViewController.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/OVMiniWhatsUpViewController.h"
#include "platform/foundation/Singleton.h"

namespace {
namespace N = OVNotificationName;

}  // namespace

OVMiniWhatsUp* OVMiniWhatsUp::getObject(bool create) {
  return create ? &ov::Singleton<OVMiniWhatsUp>::get() : ov::Singleton<OVMiniWhatsUp>::existing();
}

void OVMiniWhatsUp::resetForTesting() {
  // The host goes first, as its destructor still takes the window off its parent.
  ov::Singleton<OVMiniWhatsUp>::reset();
  OVMiniWhatsUpView::resetForTesting();
}

OVMiniWhatsUp::OVMiniWhatsUp() {
  m_Observer.observe({N::overviewOn, N::switchingToSpaceflight, N::overviewOff, N::overviewLegendOff},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  initRootController();
}

OVMiniWhatsUp::~OVMiniWhatsUp() {
  // The parent can still hold the window, which would otherwise stay on screen without its host.
  if (m_DraggableView) m_DraggableView->removeFromSuperview();
}

void OVMiniWhatsUp::initRootController() {
  // A second call does nothing, so the views and the window's position are kept.
  if (m_Controller) return;
  m_Controller = std::make_unique<OVMiniWhatsUpViewController>();
  m_HostingController = m_Controller->loadHostedViewWithWindowWidth(400, 200);
  m_HostingController->view()->setBackgroundColor(ov::kit::Color::clear());
  m_StarController = std::make_shared<OVMiniWhatsUpStarViewController>();
  m_Draggable = std::make_unique<OVDraggable>(m_HostingController, OVDraggableView::kSized, 400, 200);
  m_DraggableView = m_Draggable->getDraggableView();
  // The window's own close cross lies over the mini view's: it closes the same way.
  m_DraggableView->setContentDelegate(this);
  // At (200, 200); the window keeps its own size (the chart's 400 x 200 and its border).
  m_DraggableView->setOrigin({200, 200});
  m_DraggableView->setHidden(false);
  std::shared_ptr<ov::kit::View> base = m_Draggable->getBaseView();
  const std::shared_ptr<ov::kit::View>& hosted = m_HostingController->view();
  const std::shared_ptr<ov::kit::View>& stars = m_StarController->view();
  // The stars take the chart's frame so that the two layers line up. They go directly beneath the
  // chart if it is a child of the base view, else to the very back.
  stars->setFrame(hosted->frame());
  if (base && hosted->superview() == base.get()) {
    base->insertSubviewBelow(stars, hosted.get());
  } else if (base) {
    base->insertSubview(stars, 0);
  }
}

// On the phone layout this returns before anything starts, and isShown stays as it was.
void OVMiniWhatsUp::show(ov::kit::View& parent) {
  const int layout = getLayoutClass(false);
  if (layout == OVDeviceClassPhone) return;  // the phone layout (the only one below 5)
  parent.addSubview(m_DraggableView);
  OVUtilsUI::fadeIntoView(*m_DraggableView, kFadeInDuration);
  m_Controller->start();
  m_Shown = true;
}

void OVMiniWhatsUp::closedDraggable() { OVMiniWhatsUpView::shared()->closeWindow(); }

void OVMiniWhatsUp::hide() { m_DraggableView->removeFromSuperview(); }  // offered

void OVMiniWhatsUp::handleNotifications(const ov::Notification& note) {
  const std::string_view name = note.name;
  if (name == N::overviewOff) {
    OVUtilsUI::fadeOutOfView(*m_DraggableView, m_DraggableView->fadeInOutDuration(), true);
    m_Requested = false;
    m_Shown = false;
  } else if (name == N::overviewOn) {
    // Only notes the request; show is what puts the window up and sets m_Shown.
    m_Requested = true;
  } else if (name == N::switchingToSpaceflight) {
    // This object observes the posted notification too, so the fade and the clearing of both flags
    // happen in the branch above.
    ov::NotificationCenter::defaultCenter().post(N::overviewOff);
  }
  // "overviewLegendOff" changes nothing here.
}
