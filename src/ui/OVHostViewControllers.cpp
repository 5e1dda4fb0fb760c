/*
 * Holds the window's root controller, the clear host controller with its ticker, and the shared
 * behaviour of table screens. The root fills the window, starts the splash and handles size
 * changes: it stores the new size, lets the sky view finish its rotation, then posts
 * orientationChanged. Table screens listen for that notification and, on a notched phone, set the
 * navigation bar's frame again.
 */
#include "ui/OVHostViewControllers.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyManager.h"
#include "skyview/OVSkyviewES2.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVSplashManager.h"

namespace {

// The window's root view: whatever frame it is given, it takes its
// superview's bounds (the window), so the screen has no inset band.
class WindowFillingView : public ov::kit::View {
 public:
  using View::View;
  // The requested frame counts only while there is no superview; after that the parent's bounds
  // replace it.
  void setFrame(ov::kit::Rect frame) override {
    if (View* parent = superview()) frame = parent->bounds();
    View::setFrame(frame);
  }
  // Fits the view as soon as it is attached, without waiting for someone to set a frame. On
  // removal the last frame is kept.
  void didMoveToSuperview() override {
    if (superview()) setFrame(superview()->bounds());
  }
};

// The setter and the query share this one function object, which is empty until a test is
// installed.
std::function<bool()>& notchedPhoneTest() {
  static std::function<bool()> test;
  return test;
}

}  // namespace

// ------------------------------------------------------------ anchor

void OVAnchorViewController::loadView() {
  m_Rotatable = true;
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  m_View = ov::kit::View::make<WindowFillingView>(ov::kit::Rect{0, 0, w, h});
  // Black below everything: the sky is hidden until the host shows it.
  m_View->setBackgroundColor(ov::kit::Color{0, 0, 0, 1});
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_View->setAutoresizesSubviews(true);
  // Comes after m_View is made and configured, because the splash is put into it.
  OVSplashManager::getObject().showSplashIn(m_View);
}

void OVAnchorViewController::viewWillTransitionToSize(float width, float height) {
  // A square counts as upright: 800 by 800 gives 1, while 800 by 600 gives 2.
  const int orientation = height >= width ? 1 : 2;
  setScreenSize(orientation, width, height);
  if (OVSkyviewES2::exists()) {
    if (OVSkyviewES2* sky = OVSkyManager::getObject().getSkyview(OVSkyManager::kMainSkyview)) sky->rotationEnd();
  }
  // Posted last, so observers that ask for the screen size get the new one.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
}

// ------------------------------------------------------------ host

OVEmptyViewController::OVEmptyViewController() { setTitle(getAppName()); }

OVEmptyViewController::~OVEmptyViewController() {
  // A ticker may still be scrolling when its host goes away, so it is stopped here.
  if (m_Ticker) m_Ticker->stopScroll();
}

void OVEmptyViewController::loadView() {
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setBackgroundColor(ov::kit::Color::clear());
  // Changes the offered orientations from 0 to 30, unless the tablet portrait setting applies.
  m_Rotatable = true;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showStatus);
}

void OVEmptyViewController::viewWillAppear(bool) {
  if (ov::kit::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

unsigned OVEmptyViewController::supportedInterfaceOrientations() const {  // offered
  if (OVPrefs::getObject().isSessionOn(OVSessionTabletPortraitOnly) && isIPad()) return 3;
  return m_Rotatable ? 30 : 0;
}

void OVEmptyViewController::showTicker(bool flag) {  // offered
  if (flag) {
    if (!m_Ticker) {
      float w = 0, h = 0;
      getScreenSize(w, h);
      // Starts 10 left of its parent and is as wide as the screen: at width 400 it spans -10 to
      // 390.
      m_Ticker = OVScreenSlots::makeTicker({-10, -2, w, 25});
      if (!m_Ticker) return;
    }
    const std::shared_ptr<ov::kit::View> ticker = m_Ticker->view();
    ticker->setHidden(false);
    m_Ticker->startScroll();
    ov::kit::View* bar = navigationController() ? &navigationController()->navigationBar() : view().get();
    // Showing it again under the same parent adds nothing; under a different one the view moves
    // there.
    if (ticker->superview() != bar) bar->addSubview(ticker);
  } else if (m_Ticker) {
    m_Ticker->stopScroll();
    m_Ticker->view()->removeFromSuperview();
  }
}

// ------------------------------------------------------------ table screens

void OVParentTableViewController::setNotchedPhoneTest(std::function<bool()> test) {
  notchedPhoneTest() = std::move(test);
}

// With no test installed the answer is false; the first check matters because calling an empty
// std::function throws.
bool OVParentTableViewController::isNotchedPhone() { return notchedPhoneTest() && notchedPhoneTest()(); }

void OVParentTableViewController::viewWillAppear(bool) {
  // One registration for the life of the screen (each showing used to add
  // one more, never removed).
  if (!m_Observing)
    m_Observer.observe({OVNotificationName::orientationChanged},
                       [this](const ov::Notification& n) { handleNotifications(n); });
  m_Observing = true;
  // Outside the registration guard, so the bar is adjusted on each showing, not just the first.
  if (isNotchedPhone()) adjustForIPhoneXQuirks();
}

void OVParentTableViewController::handleNotifications(const ov::Notification& notification) {
  if (notification.name == OVNotificationName::orientationChanged && isNotchedPhone()) adjustForIPhoneXQuirks();
}

// Does nothing outside a navigation controller. Otherwise the bar moves to the top left with
// height 44 and keeps its width: one 390 wide becomes {0, 0, 390, 44}.
void OVParentTableViewController::adjustForIPhoneXQuirks() {
  ov::kit::NavigationController* nav = navigationController();
  if (!nav) return;
  ov::kit::View& bar = nav->navigationBar();
  bar.setFrame({0, 0, bar.width(), 44});
}
