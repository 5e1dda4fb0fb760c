#pragma once
// Pages side by side that the user drags through, one page wide at a time,
// or that the owner turns (animated or at once). The pages lie on a strip
// three pages wide inside the controller's view: the page before at offset
// 0, the page shown at one page width, the page after at two; at rest the
// strip's offset is one page width. A drag past half a page, or a flick,
// turns the page; a shorter one springs back. Pages that derive from
// PageAppearance hear when they come and go. Movement runs on main-loop
// timers, so tests drive it in virtual time. Main thread only.

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {

class PanGestureRecognizer;
class PageViewController;

// What a page hears: "will" as a turn toward it (or away) begins, "did"
// once it ended. A turn that springs back tells the page that was coming
// that it will not appear after all, and the page shown that it appears again.
class PageAppearance {
 public:
  virtual ~PageAppearance() = default;
  virtual void pageWillAppear() {}
  virtual void pageDidAppear() {}
  virtual void pageWillDisappear() {}
  virtual void pageDidDisappear() {}
};

// The pages next to a page (none at the ends).
class PageViewControllerDataSource {
 public:
  virtual ~PageViewControllerDataSource() = default;
  virtual std::shared_ptr<ViewController> pageBefore(PageViewController& pager, ViewController& page) = 0;
  virtual std::shared_ptr<ViewController> pageAfter(PageViewController& pager, ViewController& page) = 0;
};

// Turns made by the user's drags (not those the owner asks for).
class PageViewControllerDelegate {
 public:
  virtual ~PageViewControllerDelegate() = default;
  virtual void willTransitionTo(PageViewController&, ViewController& pending) {}
  // `completed`: the page turned (else it sprang back to `previous`).
  virtual void didFinishAnimating(PageViewController&, ViewController& previous, bool completed) {}
};

enum class PageDirection { Forward, Reverse };

class PageViewController : public ViewController {
 public:
  static constexpr double kTurnDuration = 0.3;  // seconds for a whole page
  static constexpr float kFlickSpeed = 300;     // points a second that turn a page however short the drag
  static constexpr double kTick = 1.0 / 60;

  PageViewController();
  ~PageViewController() override;
  void loadView() override;

  // Without a data source the user cannot drag the pages.
  void setDataSource(PageViewControllerDataSource* source) { m_DataSource = source; }
  void setDelegate(PageViewControllerDelegate* delegate) { m_Delegate = delegate; }
  // Hears every move of the strip: its offset and the page width.
  void setScrollHandler(std::function<void(float offset, float width)> handler) { m_OnScroll = std::move(handler); }

  const std::shared_ptr<ViewController>& currentPage() const { return m_Current; }
  // Shows the page: animated, it slides in from the side of the direction;
  // the completion says whether it arrived (false when a later turn cut in).
  void setPage(std::shared_ptr<ViewController> page, PageDirection direction, bool animated,
               std::function<void(bool finished)> completion = {});
  // The strip's offset (the page width at rest).
  float offset() const;
  bool isTurning() const { return m_Timer != nullptr || m_Dragging; }
  // The view the pages lie on (inside view()).
  View& strip();

 private:
  class Container;
  void layoutPages();
  void pan();
  void moveTo(float offset);
  // Makes `page` the one coming from `side` (-1 before, +1 after).
  void setPending(std::shared_ptr<ViewController> page, int side, bool byUser);
  void dropPending();
  void settle(float target, bool completing);
  void step();
  void finishTurn(bool completed);
  float pageWidth() const;

  PageViewControllerDataSource* m_DataSource = nullptr;
  PageViewControllerDelegate* m_Delegate = nullptr;
  std::function<void(float, float)> m_OnScroll;
  std::shared_ptr<ViewController> m_Current, m_Pending;
  int m_PendingSide = 0;
  bool m_PendingByUser = false;
  bool m_CurrentLeaving = false;  // the page shown was told it will disappear
  std::shared_ptr<View> m_Strip;
  std::shared_ptr<PanGestureRecognizer> m_Pan;
  bool m_Dragging = false;
  float m_DragStart = 0;
  // The neighbours asked for during one drag (asked once each).
  bool m_AskedBefore = false, m_AskedAfter = false;
  std::shared_ptr<ViewController> m_Before, m_After;
  // Settling.
  TimerHandle m_Timer;
  float m_From = 0, m_Target = 0;
  double m_SettleStart = 0, m_SettleDuration = 0;
  bool m_Completing = false;
  std::function<void(bool)> m_Completion;
};

}  // namespace ov::kit
