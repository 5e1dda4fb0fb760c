/*
 * Puts the one shared mini view into a new hosted controller and passes start and stop on to it.
 * Each load gives that same view a new UserData, so an earlier controller's view takes the new
 * size as well.
 */
#include "info/OVMiniWhatsUpViewController.h"

#include "info/OVHostedViewController.h"
#include "info/OVMiniWhatsUpView.h"

std::shared_ptr<ov::kit::ViewController> OVMiniWhatsUpViewController::loadHostedViewWithWindowWidth(double width,
                                                                                                    double height) {
  const std::shared_ptr<OVMiniWhatsUpView>& view = OVMiniWhatsUpView::shared();
  view->setUserData(std::make_shared<UserData>(width, height));
  view->setAutoresizesSubviews(true);
  return std::make_shared<OVHostedViewController>(view);
}

void OVMiniWhatsUpViewController::start() { OVMiniWhatsUpView::shared()->lookangleData().start(); }

void OVMiniWhatsUpViewController::stopWithNotification(const ov::Notification&) {  // offered
  OVMiniWhatsUpView::shared()->closeWindow();
}
