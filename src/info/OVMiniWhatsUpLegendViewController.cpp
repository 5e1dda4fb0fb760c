/*
 * Wraps a new legend view in a new hosted controller on each call. Both size arguments are
 * ignored, so nothing here sizes the view.
 */
#include "info/OVMiniWhatsUpLegendViewController.h"

#include <memory>

#include "info/OVHostedViewController.h"
#include "info/OVMiniWhatsUpLegendView.h"

std::shared_ptr<ov::kit::ViewController> OVMiniWhatsUpLegendViewController::loadHostedViewWithWindowWidth(double,
                                                                                                          double) {
  return std::make_shared<OVHostedViewController>(std::make_shared<OVMiniWhatsUpLegendView>());
}
