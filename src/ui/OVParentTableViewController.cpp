/*
 * Sets the navigation bar 44 points high when the screen appears and again after each orientation
 * change, as long as the replaceable notch test answers yes.
 */
#include "ui/OVParentTableViewController.h"

#include "core/OVNotificationName.h"

namespace {

std::function<bool()>& notchedPhoneTest() {
  static std::function<bool()> test;
  return test;
}

}  // namespace

void OVParentTableViewController::setNotchedPhoneTest(std::function<bool()> test) {
  notchedPhoneTest() = std::move(test);
}

// With no test set the answer is no; the check comes first because calling an empty std::function
// throws.
bool OVParentTableViewController::isNotchedPhone() { return notchedPhoneTest() && notchedPhoneTest()(); }

void OVParentTableViewController::viewWillAppear(bool) {
  // One registration for the life of the screen (each showing used to add
  // one more, never removed).
  if (!m_Observing)
    m_Observer.observe({OVNotificationName::orientationChanged},
                       [this](const ov::Notification& n) { handleNotifications(n); });
  m_Observing = true;
  if (isNotchedPhone()) adjustForIPhoneXQuirks();
}

void OVParentTableViewController::handleNotifications(const ov::Notification& notification) {
  if (notification.name == OVNotificationName::orientationChanged && isNotchedPhone()) adjustForIPhoneXQuirks();
}

void OVParentTableViewController::adjustForIPhoneXQuirks() {
  ov::kit::NavigationController* nav = navigationController();
  // A screen outside a navigation controller has no bar to adjust.
  if (!nav) return;
  ov::kit::View& bar = nav->navigationBar();
  // The bar keeps its width, but its origin goes to the upper left corner.
  bar.setFrame({0, 0, bar.width(), 44});
}
