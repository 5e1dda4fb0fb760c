#include "platform/kit/NavigationController.h"

#include <algorithm>
#include <functional>

#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Font.h"
#include "platform/kit/Label.h"

namespace ov::kit {

namespace {

// The bar lays out its title whenever its width or its Back button's frame
// changes (a window may move Back aside for its own controls).
class NavigationBarView : public View {
 public:
  using View::View;
  std::function<void()> layout;
  void layoutSubviews() override {
    if (layout) layout();
  }
};

class BarBackButton : public Button {
 public:
  using Button::Button;
  void setFrame(Rect frame) override {
    Button::setFrame(frame);
    if (View* bar = superview()) {
      bar->setNeedsLayout();
      bar->layoutIfNeeded();
    }
  }
};

}  // namespace

void NavigationController::refreshTitle() {
  if (m_TitleLabel) m_TitleLabel->setText(topViewController() ? topViewController()->title() : std::string());
  layoutBar();
}

void NavigationController::layoutBar() {
  if (!m_Bar || !m_TitleLabel || !m_Back) return;
  // Centred on the bar while it clears Back on both sides; else centred in
  // the room right of Back, so Back never lies over the title.
  const float width = m_Bar->bounds().width;
  const float clear = m_Back->isHidden() ? kTitleInset : std::max(kTitleInset, m_Back->frame().maxX() + 4);
  const float text = measureText(m_TitleLabel->text(), m_TitleLabel->font(), 0, 1, false).width;
  Rect title{clear, 0, std::max(0.0f, width - 2 * clear), kBarHeight};
  if (text > title.width) title = {clear, 0, std::max(0.0f, width - clear - 8), kBarHeight};
  m_TitleLabel->setFrame(title);
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) {
    root->m_Navigation = this;
    m_Stack.push_back(std::move(root));
  }
}

NavigationController::~NavigationController() {
  // The bar may outlive this controller inside a view someone still holds.
  if (auto* bar = dynamic_cast<NavigationBarView*>(m_Bar.get())) bar->layout = nullptr;
  for (auto& c : m_Stack)
    if (c->m_Navigation == this) c->m_Navigation = nullptr;
}

void NavigationController::loadView() {
  const Rect f = m_Stack.empty() ? Rect{} : m_Stack.front()->view()->frame();
  m_View = View::make(Rect{0, 0, f.width, f.height});
  m_View->setClipsToBounds(true);
  m_View->setAutoresizesSubviews(true);
  auto bar = View::make<NavigationBarView>(Rect{0, 0, f.width, kBarHeight});
  bar->layout = [this] { layoutBar(); };
  m_Bar = bar;
  m_Bar->setBackgroundColor(Color::white(0.1f, 0.9f));
  m_Bar->setAutoresizingMask(FlexibleWidth);
  m_Bar->setPassesTouchesToSuperview(true);
  m_TitleLabel = View::make<Label>(Rect{kTitleInset, 0, std::max(0.0f, f.width - 2 * kTitleInset), kBarHeight});
  m_TitleLabel->setAlignment(TextAlignment::Center);
  m_TitleLabel->setTextColor(Color::white(1));
  m_TitleLabel->setAutoresizingMask(FlexibleWidth);
  m_TitleLabel->setPassesTouchesToSuperview(true);
  m_Bar->addSubview(m_TitleLabel);
  m_Back = View::make<BarBackButton>(Rect{4, 0, 56, kBarHeight});
  m_Back->setTitle("Back");
  m_Back->addTarget(ControlEvent::TouchUpInside, [this](Control&) { popViewController(true); });
  m_Bar->addSubview(m_Back);
  m_View->addSubview(m_Bar);
  showTop(0, false);
}

View& NavigationController::navigationBar() {
  view();
  return *m_Bar;
}

Button& NavigationController::backButton() {
  view();
  return *m_Back;
}

Rect NavigationController::contentFrame() const {
  const Rect b = m_View->bounds();
  const float top = m_BarHidden ? 0 : kBarHeight;
  return {0, top, b.width, std::max(0.0f, b.height - top)};
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
  if (auto top = topViewController()) return {top.get()};
  return {};
}

void NavigationController::handOver(const std::shared_ptr<ViewController>& old,
                                    const std::shared_ptr<ViewController>& next, bool animated) {
  if (!isShowing() || old == next) return;
  if (old) old->beginAppearanceTransition(false, animated);
  if (next) next->beginAppearanceTransition(true, animated);
  if (m_Appearance == Appearance::Appearing) {
    // This controller is still on its way in: the new top one ends with it.
    if (old) old->endAppearanceTransition();
    return;
  }
  if (animated) return;  // ended when the slide ends
  if (old) old->endAppearanceTransition();
  if (next) next->endAppearanceTransition();
}

void NavigationController::showTop(int direction, bool animated) {
  if (!m_View) return;  // shown when the view loads
  auto top = topViewController();
  m_Back->setHidden(m_Stack.size() < 2);
  m_TitleLabel->setText(top ? top->title() : std::string());
  layoutBar();
  std::shared_ptr<View> old = m_Shown;
  std::shared_ptr<View> next = top ? top->view() : nullptr;
  std::shared_ptr<ViewController> oldController = m_ShownController.lock();
  m_ShownController = top;
  if (old == next) {
    handOver(oldController, top, false);
    return;
  }
  m_Shown = next;
  const bool slides = animated && direction != 0 && old;
  handOver(oldController, top, slides);
  // The did- steps of a slide come when it ends (finished or not); the new
  // top one's waits for this controller while it is still on its way in.
  auto ended = [oldController, top, this] {
    if (oldController) oldController->endAppearanceTransition();
    if (top && m_Appearance == Appearance::Appeared) top->endAppearanceTransition();
  };
  const Rect into = contentFrame();
  if (next) {
    next->setFrame(into);
    next->setAutoresizingMask(FlexibleSize);
    m_View->insertSubviewBelow(next, m_Bar.get());
  }
  if (!animated || direction == 0 || !old) {
    if (old && old != next) old->removeFromSuperview();
    return;
  }
  // Push: the new view comes in from the right over the old one.
  // Pop: the old view leaves to the right, uncovering the new one.
  const float w = into.width;
  if (direction > 0 && next) {
    next->setFrame({into.x + w, into.y, into.width, into.height});
    animate(
        kSlideDuration, [&] { next->setFrame(into); },
        [weak = std::weak_ptr<View>(old), this, ended](bool) {
          if (auto o = weak.lock(); o && o != m_Shown) o->removeFromSuperview();
          ended();
        });
  } else {
    m_View->bringSubviewToFront(old.get());
    m_View->bringSubviewToFront(m_Bar.get());
    animate(
        kSlideDuration,
        [&] {
          old->setFrame({into.x + w, into.y, into.width, into.height});
        },
        [weak = std::weak_ptr<View>(old), this, ended](bool) {
          if (auto o = weak.lock(); o && o != m_Shown) o->removeFromSuperview();
          ended();
        });
  }
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  if (!controller) return;
  controller->m_Navigation = this;
  m_Stack.push_back(std::move(controller));
  showTop(1, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (m_Stack.size() < 2) return nullptr;
  auto top = m_Stack.back();
  m_Stack.pop_back();
  top->m_Navigation = nullptr;
  showTop(-1, animated);
  return top;
}

void NavigationController::popToRootViewController(bool animated) {
  if (m_Stack.size() < 2) return;
  for (size_t i = 1; i < m_Stack.size(); ++i) m_Stack[i]->m_Navigation = nullptr;
  m_Stack.resize(1);
  showTop(-1, animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  for (auto& c : m_Stack) c->m_Navigation = nullptr;
  m_Stack = std::move(controllers);
  for (auto& c : m_Stack) c->m_Navigation = this;
  showTop(1, animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  m_BarHidden = hidden;
  if (!m_View) return;
  m_Bar->setHidden(hidden);
  if (m_Shown) {
    const Rect into = contentFrame();
    animate(animated ? kSlideDuration : 0, [&] { m_Shown->setFrame(into); });
  }
}

}  // namespace ov::kit
