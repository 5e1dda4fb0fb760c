#include "platform/kit/PageViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/kit/Animator.h"
#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

namespace {
PageAppearance* appearance(const std::shared_ptr<ViewController>& page) {
  return dynamic_cast<PageAppearance*>(page.get());
}
}  // namespace

// The controller's view: lays the pages out again when its size changes.
class PageViewController::Container : public View {
 public:
  Container(Rect frame, std::weak_ptr<ViewController> owner) : View(frame), m_Owner(std::move(owner)) {}
  void layoutSubviews() override {
    if (auto owner = m_Owner.lock()) static_cast<PageViewController&>(*owner).layoutPages();
  }

 private:
  std::weak_ptr<ViewController> m_Owner;
};

PageViewController::PageViewController() = default;

PageViewController::~PageViewController() {
  if (m_Timer) m_Timer->invalidate();
}

void PageViewController::loadView() {
  auto container = View::make<Container>(Rect{0, 0, 320, 480}, weak_from_this());
  container->setClipsToBounds(true);
  container->setAutoresizingMask(FlexibleSize);
  m_Strip = View::make(container->bounds());
  container->addSubview(m_Strip);
  std::weak_ptr<ViewController> self = weak_from_this();
  m_Pan = std::make_shared<PanGestureRecognizer>([self](GestureRecognizer&) {
    if (auto owner = self.lock()) static_cast<PageViewController&>(*owner).pan();
  });
  container->addGestureRecognizer(m_Pan);
  m_View = container;
  if (m_Current) m_Strip->addSubview(m_Current->view());
  layoutPages();
}

View& PageViewController::strip() {
  view();
  return *m_Strip;
}

float PageViewController::pageWidth() const { return m_View ? m_View->width() : 0; }

float PageViewController::offset() const { return m_Strip ? m_Strip->bounds().x : 0; }

void PageViewController::layoutPages() {
  if (!m_View) return;
  const float w = m_View->width(), h = m_View->height();
  m_Strip->setFrame({0, 0, w, h});
  if (m_Current) m_Current->view()->setFrame({w, 0, w, h});
  if (m_Pending) m_Pending->view()->setFrame({w * static_cast<float>(1 + m_PendingSide), 0, w, h});
  if (!isTurning()) m_Strip->setBoundsOrigin({w, 0});
}

void PageViewController::moveTo(float offset) {
  m_Strip->setBoundsOrigin({offset, 0});
  if (m_OnScroll) m_OnScroll(offset, pageWidth());
}

void PageViewController::setPage(std::shared_ptr<ViewController> page, PageDirection direction, bool animated,
                                 std::function<void(bool)> completion) {
  if (!page) return;
  view();
  page->view();  // loaded before it hears that it will appear
  // A turn under way ends where it was going (a drag springs back).
  if (m_Dragging) {
    m_Dragging = false;
    finishTurn(false);
  } else if (m_Timer) {
    finishTurn(m_Completing);
  }
  if (page == m_Current) {
    if (completion) completion(true);
    return;
  }
  if (!m_Current || !animated) {
    std::shared_ptr<ViewController> old = std::move(m_Current);
    if (auto* a = appearance(old)) a->pageWillDisappear();
    if (auto* a = appearance(page)) a->pageWillAppear();
    if (old) old->view()->removeFromSuperview();
    m_Current = std::move(page);
    m_Strip->addSubview(m_Current->view());
    layoutPages();
    if (auto* a = appearance(old)) a->pageDidDisappear();
    if (auto* a = appearance(m_Current)) a->pageDidAppear();
    if (completion) completion(true);
    return;
  }
  const int side = direction == PageDirection::Forward ? 1 : -1;
  setPending(std::move(page), side, false);
  m_Completion = std::move(completion);
  settle(pageWidth() * static_cast<float>(1 + side), true);
}

void PageViewController::setPending(std::shared_ptr<ViewController> page, int side, bool byUser) {
  if (m_Pending) dropPending();
  if (!page) return;
  m_Pending = std::move(page);
  m_PendingSide = side;
  m_PendingByUser = byUser;
  if (byUser && m_Delegate) m_Delegate->willTransitionTo(*this, *m_Pending);
  m_Strip->addSubview(m_Pending->view());
  layoutPages();
  if (auto* a = appearance(m_Pending)) a->pageWillAppear();
  if (!m_CurrentLeaving) {
    m_CurrentLeaving = true;
    if (auto* a = appearance(m_Current)) a->pageWillDisappear();
  }
}

void PageViewController::dropPending() {
  std::shared_ptr<ViewController> page = std::move(m_Pending);
  m_Pending = nullptr;
  m_PendingSide = 0;
  if (auto* a = appearance(page)) a->pageWillDisappear();
  page->view()->removeFromSuperview();
  if (auto* a = appearance(page)) a->pageDidDisappear();
}

void PageViewController::pan() {
  const float w = pageWidth();
  switch (m_Pan->state()) {
    case GestureRecognizer::State::Began:
      // A turn that is settling, or nothing to turn, ignores the drag.
      if (m_Timer || !m_Current || w <= 0) return;
      m_Dragging = true;
      m_DragStart = offset();
      m_AskedBefore = m_AskedAfter = false;
      m_Before = m_After = nullptr;
      [[fallthrough]];
    case GestureRecognizer::State::Changed: {
      if (!m_Dragging) return;
      float wanted = m_DragStart - m_Pan->translation(m_View.get()).x;
      if (wanted < w) {
        if (!m_AskedBefore) {
          m_AskedBefore = true;
          m_Before = m_DataSource ? m_DataSource->pageBefore(*this, *m_Current) : nullptr;
        }
        wanted = m_Before ? std::max(wanted, 0.0f) : w;
      } else if (wanted > w) {
        if (!m_AskedAfter) {
          m_AskedAfter = true;
          m_After = m_DataSource ? m_DataSource->pageAfter(*this, *m_Current) : nullptr;
        }
        wanted = m_After ? std::min(wanted, 2 * w) : w;
      }
      const int side = wanted < w ? -1 : wanted > w ? 1 : 0;
      if (side != 0 && side != m_PendingSide) setPending(side < 0 ? m_Before : m_After, side, true);
      moveTo(wanted);
      break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
      if (!m_Dragging) return;
      m_Dragging = false;
      if (!m_Pending) {
        finishTurn(false);
        return;
      }
      const float moved = (offset() - w) * static_cast<float>(m_PendingSide);  // toward the pending page
      const float speed = -m_Pan->velocity(m_View.get()).x * static_cast<float>(m_PendingSide);
      const bool turn =
          m_Pan->state() == GestureRecognizer::State::Ended && moved > 0 && (moved > w / 2 || speed > kFlickSpeed);
      settle(turn ? w * static_cast<float>(1 + m_PendingSide) : w, turn);
      break;
    }
    default: break;
  }
}

void PageViewController::settle(float target, bool completing) {
  const float w = pageWidth();
  m_From = offset();
  m_Target = target;
  m_Completing = completing;
  m_SettleDuration = w > 0 ? std::max(kTick, kTurnDuration * std::fabs(target - m_From) / w) : kTick;
  m_SettleStart = Clock::current().monotonic();
  if (m_Timer) m_Timer->invalidate();
  m_Timer = RunLoop::main().scheduleTimer(kTick, true, [this](Timer&) { step(); });
}

void PageViewController::step() {
  const double f = (Clock::current().monotonic() - m_SettleStart) / m_SettleDuration;
  if (f >= 1) {
    moveTo(m_Target);
    finishTurn(m_Completing);
    return;
  }
  moveTo(static_cast<float>(m_From + (m_Target - m_From) * curveValue(Curve::EaseOut, f)));
}

void PageViewController::finishTurn(bool completed) {
  if (m_Timer) m_Timer->invalidate();
  m_Timer = nullptr;
  const bool byUser = m_PendingByUser;
  m_PendingByUser = false;
  std::shared_ptr<ViewController> previous = m_Current;
  if (completed && m_Pending) {
    m_Current = std::move(m_Pending);
    m_Pending = nullptr;
    m_PendingSide = 0;
    if (previous) previous->view()->removeFromSuperview();
    if (auto* a = appearance(previous)) a->pageDidDisappear();
    if (auto* a = appearance(m_Current)) a->pageDidAppear();
  } else if (m_Pending) {
    std::shared_ptr<ViewController> page = std::move(m_Pending);
    m_Pending = nullptr;
    m_PendingSide = 0;
    if (auto* a = appearance(page)) a->pageWillDisappear();
    if (m_CurrentLeaving)
      if (auto* a = appearance(m_Current)) a->pageWillAppear();
    page->view()->removeFromSuperview();
    if (auto* a = appearance(page)) a->pageDidDisappear();
    if (m_CurrentLeaving)
      if (auto* a = appearance(m_Current)) a->pageDidAppear();
    completed = false;
  }
  m_CurrentLeaving = false;
  m_Before = m_After = nullptr;
  layoutPages();
  moveTo(pageWidth());
  if (byUser && m_Delegate && previous) m_Delegate->didFinishAnimating(*this, *previous, completed);
  auto completion = std::move(m_Completion);
  m_Completion = nullptr;
  if (completion) completion(completed);
}

}  // namespace ov::kit
