#include "ui/OVDraggable.h"

#include <algorithm>

#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/kit/Animator.h"

using ov::kit::Color;
using ov::kit::Rect;

namespace {

Color prefsColor(int id) {
  auto c = OVPrefs::getObject().getColor(id);
  return c ? OVThemeManager::toKit(*c) : Color::clear();
}

// Every level of a window: rounded, following the window's height, and
// letting the window see the touches it does not use itself.
void roundAndStretch(ov::kit::View& v) {
  v.setCornerRadius(10);
  v.setAutoresizingMask(ov::kit::FlexibleHeight);
  v.setPassesTouchesToSuperview(true);
}

}  // namespace

OVDraggable::OVDraggable(std::shared_ptr<ov::kit::ViewController> controller)
    : OVDraggable(std::move(controller), OVDraggableView::kNavigation) {}

OVDraggable::OVDraggable(std::shared_ptr<ov::kit::ViewController> controller, uint64_t type)
    : OVDraggable(std::move(controller), type, 0, 0) {}

OVDraggable::OVDraggable(std::shared_ptr<ov::kit::ViewController> controller, uint64_t type, double width,
                         double height)
    : m_Hosted(std::move(controller)), m_Type(type) {
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  createDraggableWindow(width, height);
}

OVDraggable::~OVDraggable() {
  // The view may live on in its superview; its content goes with this object.
  if (m_DraggableView) m_DraggableView->setContentDelegate(nullptr);
}

int OVDraggable::borderWidth() const {
  const OVThemeManager& theme = OVThemeManager::getObject();
  const int metric = m_Type == OVDraggableView::kNavigation ? 5 : m_Type == OVDraggableView::kSized ? 8 : 7;
  return static_cast<int>(theme.getMetricD(metric));
}

void OVDraggable::createDraggableWindow(double width, double height) {
  OVThemeManager& theme = OVThemeManager::getObject();
  Rect content = m_Type == OVDraggableView::kSized ? Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}
                                                   : theme.getBestDialogFrame(true, static_cast<int>(m_Type));
  const float b = static_cast<float>(borderWidth());
  Rect window{content.x - b, content.y - b, content.width + 2 * b, content.height + 2 * b};
  // A window of a given size has a thin border: its resize handle gets a
  // strip of its own below the content, so it covers none of it.
  if (m_Type == OVDraggableView::kSized) window.height += OVDraggableView::kResizeHandleHeight;
  if (!isIPad()) {
    float screenW = 0, screenH = 0;
    getScreenSize(screenW, screenH);
    window.y = static_cast<float>(theme.getMetricD(4));
    if (window.width < screenW) window.x = (screenW - window.width) / 2;
  }

  if (!m_BaseBarController) m_BaseBarController = std::make_shared<OVBaseViewController>();
  auto& base = m_BaseBarController->view();
  base->setFrame({b, b, content.width, content.height});
  roundAndStretch(*base);
  auto& hosted = m_Hosted->view();
  hosted->setFrame({0, 0, content.width, content.height});
  roundAndStretch(*hosted);

  if (m_Type == OVDraggableView::kNavigation) {
    if (!m_NavigationController) {
      m_NavigationController = std::make_shared<ov::kit::NavigationController>(m_Hosted);
      m_Hosted->setTitle("---");
      m_NavigationController->setNavigationBarHidden(false, false);
      auto& nav = m_NavigationController->view();
      nav->setFrame({0, 0, content.width, content.height});
      nav->setBackgroundColor(Color::rgba(1, 0, 0));
      roundAndStretch(*nav);
      nav->setBorderWidth(2);
      nav->setAlpha(OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::TranslucentMenus) ? 0.85f : 1.0f);
      m_NavigationController->navigationBar().setCornerRadius(10);
      base->addSubview(nav);
      // The window's close cross lies over the bar's top left corner: Back
      // moves right of it, so each takes its own taps.
      ov::kit::Button& back = m_NavigationController->backButton();
      const Rect f = back.frame();
      back.setFrame({std::max(f.x, OVDraggableView::kCloseButtonFrame.maxX() + 4 - b), f.y, f.width, f.height});
    }
  } else {
    base->addSubview(hosted);
  }

  if (!m_DraggableView) {
    auto delegate = dynamic_cast<OVDraggableViewDelegate*>(m_Hosted.get());
    m_DraggableView = std::make_shared<OVDraggableView>(window, m_Type, delegate);
    auto& w = *m_DraggableView;
    w.setBackgroundColor(Color::white(0.05f, 0.5f));
    w.setDraggable(true, b);
    w.setHidden(false);
    w.enableDragging();
    w.setClipsToBounds(true);
    w.setBorderWidth(2);
    w.setCornerRadius(10);
    // The border eases in from clear to its resting colour.
    w.setBorderColor(Color::clear());
    const Color resting = prefsColor(24);
    ov::kit::animate(0.15, [&] { w.setBorderColor(resting); });
    // The close button and the handle stay above the content.
    w.insertSubview(base, 0);
  }
  m_DraggableView->setAutoresizesSubviews(true);
  // The view may outlive this object in its superview: the tap holds it weakly.
  auto tap = std::make_shared<ov::kit::TapGestureRecognizer>(
      [weak = std::weak_ptr<ov::kit::View>(m_DraggableView)](ov::kit::GestureRecognizer&) {
        auto v = weak.lock();
        if (v && v->superview()) v->superview()->bringSubviewToFront(v.get());
      });
  tap->setCancelsTouchesInView(false);
  m_DraggableView->addGestureRecognizer(tap);
  registerFadableView(m_DraggableView, 0.0f, 1.0f, 0.5f);
}

std::shared_ptr<ov::kit::View> OVDraggable::getBaseView() const { return m_BaseBarController->view(); }

void OVDraggable::useViewController(std::shared_ptr<ov::kit::ViewController> controller) {
  if (!controller) return;
  const Rect f = OVThemeManager::getObject().getBestDialogFrame(true, static_cast<int>(m_Type));
  auto& v = controller->view();
  v->setFrame({0, 0, f.width, f.height});
  roundAndStretch(*v);
  m_Hosted = controller;
  if (m_NavigationController) m_NavigationController->setViewControllers({controller}, true);
  m_DraggableView->setContentDelegate(dynamic_cast<OVDraggableViewDelegate*>(controller.get()));
}

ov::kit::ViewController* OVDraggable::shownController() const {
  return m_NavigationController ? static_cast<ov::kit::ViewController*>(m_NavigationController.get()) : m_Hosted.get();
}

void OVDraggable::windowWillShow() {
  ov::kit::ViewController* shown = shownController();
  if (!shown) return;
  const ov::kit::View& w = *m_DraggableView;
  const bool onScreen = w.superview() && !w.isHidden() && w.alpha() > 0;
  if (shown->isShowing() && onScreen) return;
  // A window hidden without a word (faded out with the others) ends its
  // last showing before this one begins.
  shown->disappear(false);
  shown->appear(false);
}

void OVDraggable::windowDidHide() {  // offered
  if (ov::kit::ViewController* shown = shownController()) shown->disappear(false);
}

void OVDraggable::tapDetected() {  // offered
  if (auto* parent = m_DraggableView->superview()) parent->bringSubviewToFront(m_DraggableView.get());
}

void OVDraggable::handleNotifications(const ov::Notification& note) {
  if (note.name == OVNotificationName::orientationChanged) setDraggableSizeForIPhone();
}

void OVDraggable::setDraggableSizeForIPhone() {
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  auto& w = *m_DraggableView;
  if (!isIPad() && w.height() > screenH) {
    // Too tall for the new screen: the navigation-window frame again.
    const Rect f = OVThemeManager::getObject().getBestDialogFrame(true, static_cast<int>(m_Type));
    Rect to{f.x - 30, 50, f.width + 60, f.height + 60};
    if (to.width < screenW) to.x = (screenW - to.width) / 2;
    ov::kit::animate(kRefitDuration, [&] {
      w.setFrame(to);
      if (m_NavigationController) m_NavigationController->view()->setFrame({0, 0, f.width, f.height});
      getBaseView()->setFrame({30, 30, f.width, f.height});
    });
    return;
  }
  // A window left beyond the new width or height comes back, keeping its size
  // (also on tablets: a smaller window must not lose it).
  Rect to = w.frame();
  if (to.x > screenW) to.x = screenW - 90;
  if (to.y > screenH) to.y = screenH - 90;
  if (to != w.frame()) ov::kit::animate(kRefitDuration, [&] { w.setFrame(to); });
}
