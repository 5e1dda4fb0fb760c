// Floating windows: where they stand, how they drag, resize and close, and
// how they follow a change of the screen.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "platform/kit/Animator.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVDraggable.h"
#include "ui/OVDraggableView.h"

using ov::kit::Rect;
using K = ov::kit::Screen::PointerKind;

namespace {

// A hosted screen that records what its window tells it.
class Content : public OVBaseViewController, public OVDraggableViewDelegate {
 public:
  void startDragging() override { heard.push_back("start"); }
  void dragging(bool on) override {
    if (heard.empty() || heard.back() != (on ? "drag" : "stop")) heard.push_back(on ? "drag" : "stop");
  }
  void closedDraggable() override { heard.push_back("closed"); }
  std::vector<std::string> heard;
};

class DragRecorder : public ov::kit::View {
 public:
  using View::View;
  void touchesBegan(const ov::kit::Touch&) override { seen.push_back("began"); }
  void touchesEnded(const ov::kit::Touch&) override { seen.push_back("ended"); }
  std::vector<std::string> seen;
};

}  // namespace

using DraggableWindows = UiTest;

TEST_F(DraggableWindows, StandOnTheTabletCascadeFiftyPointsApart) {
  OVDraggable first(std::make_shared<Content>());
  OVDraggable second(std::make_shared<Content>());
  EXPECT_EQ(first.getDraggableView()->frame(), (Rect{80, 80, 380, 540}));
  EXPECT_EQ(second.getDraggableView()->frame(), (Rect{130, 130, 380, 540}));
  EXPECT_EQ(first.getBaseView()->frame(), (Rect{30, 30, 320, 480}));
  // A sized window takes its owner's size inside a border of 2, with a
  // strip below the content for its resize handle, which covers none of it.
  OVDraggable sized(std::make_shared<Content>(), OVDraggableView::kSized, 200, 150);
  EXPECT_EQ(sized.getDraggableView()->frame(), (Rect{-2, -2, 204, 154 + OVDraggableView::kResizeHandleHeight}));
  EXPECT_EQ(sized.getBaseView()->frame(), (Rect{2, 2, 200, 150}));
  const Rect handle = sized.getDraggableView()->resizeButton()->frame();
  EXPECT_GE(handle.y, sized.getBaseView()->frame().maxY()) << "the handle below the content";
  EXPECT_LE(handle.maxY(), sized.getDraggableView()->height()) << "and inside the window";
  // The close button and the handle stay above the content.
  auto& w = *first.getDraggableView();
  EXPECT_EQ(w.subviews().front(), first.getBaseView());
  EXPECT_EQ(w.subviews().back(), w.closeButton());
}

TEST_F(DraggableWindows, OnPhonesStandFiftyPointsDownCentredWhenTheyFit) {
  struct Case {
    float screenWidth;
    uint64_t type;
    Rect expected;
  };
  const Case cases[] = {
      {375, OVDraggableView::kNavigation, {-30, 50, 380, 540}},
      {414, OVDraggableView::kNavigation, {17, 50, 380, 540}},
      {375, OVDraggableView::kSized, {87.5f, 50, 200, 104 + OVDraggableView::kResizeHandleHeight}},
  };
  for (const Case& c : cases) {
    usePhone(c.screenWidth, 800);
    OVDraggable window(std::make_shared<Content>(), c.type, 196, 100);
    EXPECT_EQ(window.getDraggableView()->frame(), c.expected) << c.screenWidth << " type " << c.type;
  }
  // A short phone: the content is the screen height less 125.
  usePhone(375, 500);
  OVDraggable window(std::make_shared<Content>());
  EXPECT_EQ(window.getBaseView()->frame().height, 375);
}

TEST_F(DraggableWindows, TheHeldHandleStretchesANavigationWindowDownToAHundredPoints) {
  OVDraggable window(std::make_shared<Content>());
  auto w = window.getDraggableView();
  root().addSubview(w);
  const Rect before = w->frame();
  const ov::kit::Point handle = w->convertToWindow(w->resizeButton()->center());
  dragBy(handle.x, handle.y, 0, -500, 10);
  EXPECT_EQ(w->frame(), (Rect{before.x, before.y, before.width, 100}));
  EXPECT_FALSE(w->allowResizing()) << "the handle's tap comes before buttonUp";
  // Pulled down it grows, and the handle follows the bottom.
  const ov::kit::Point again = w->convertToWindow(w->resizeButton()->center());
  dragBy(again.x, again.y, 0, 200, 10);
  EXPECT_EQ(w->frame().height, 300);
  EXPECT_EQ(w->resizeButton()->frame().y, 300 - 25);
}

TEST_F(DraggableWindows, ASizedWindowMovesEvenWithTheHandleHeldAndThePickPopupHasNoHandle) {
  OVDraggable sized(std::make_shared<Content>(), OVDraggableView::kSized, 300, 200);
  auto w = sized.getDraggableView();
  // Made shorter than it was made: the handle keeps to the foot.
  w->setFrame({100, 100, 304, 204});
  root().addSubview(w);
  const ov::kit::Point handle = w->convertToWindow(w->resizeButton()->center());
  dragBy(handle.x, handle.y, 40, -60, 10);
  EXPECT_EQ(w->frame(), (Rect{140, 40, 304, 204}));

  OVDraggableView popup({0, 0, 100, 100}, OVDraggableView::kPickPopup, nullptr);
  EXPECT_EQ(popup.resizeButton(), nullptr);
  EXPECT_NE(popup.closeButton(), nullptr);
}

TEST_F(DraggableWindows, ATypeBeyondThreeStopsTheProgram) {
  EXPECT_DEATH(OVDraggableView({0, 0, 10, 10}, 4, nullptr), "addAccessories");
}

TEST_F(DraggableWindows, TheContentHearsTheDragAndItsEndAThirdOfASecondLater) {
  auto content = std::make_shared<Content>();
  OVDraggable window(content);
  auto w = window.getDraggableView();
  root().addSubview(w);
  dragBy(300, 300, 50, 20, 10);
  EXPECT_EQ(w->frame().origin(), (ov::kit::Point{130, 100}));
  EXPECT_EQ(content->heard, (std::vector<std::string>{"start", "drag"}));
  advance(0.28);
  EXPECT_EQ(content->heard.back(), "drag");
  advance(0.03);
  EXPECT_EQ(content->heard.back(), "stop");
}

TEST_F(DraggableWindows, WithDraggingOffPansDoNothingAndTouchesGoToTheSuperview) {
  auto host = ov::kit::View::make<DragRecorder>(Rect{0, 0, 1024, 768});
  root().addSubview(host);
  OVDraggable window(std::make_shared<Content>());
  auto w = window.getDraggableView();
  host->addSubview(w);
  window.preventDragging();
  EXPECT_EQ(w->storedBorderWidth(), 30) << "the border width is kept";
  dragBy(300, 300, 50, 20, 10);
  EXPECT_EQ(w->frame().origin(), (ov::kit::Point{80, 80}));
  EXPECT_EQ(host->seen, (std::vector<std::string>{"began", "ended"}));
  window.allowDragging();
  EXPECT_EQ(w->storedBorderWidth(), 30);
  dragBy(300, 300, 50, 20, 10);
  EXPECT_EQ(w->frame().origin(), (ov::kit::Point{130, 100}));
}

TEST_F(DraggableWindows, CloseBeepsFadesOutInPointFourSecondsAndTellsTheContent) {
  prefs().turnOn(OVPrefFlag::SoundEffects);
  auto content = std::make_shared<Content>();
  OVDraggable window(content);
  auto w = window.getDraggableView();
  root().addSubview(w);
  const ov::kit::Point close = w->convertToWindow(w->closeButton()->center());
  tap(close.x, close.y);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(content->heard.back(), "closed");
  advance(0.35);
  EXPECT_EQ(w->superview(), &root()) << "still fading";
  advance(0.1);
  EXPECT_EQ(w->superview(), nullptr);
  // The window lives on with its owner and can be shown again.
  root().addSubview(w);
  EXPECT_EQ(window.getDraggableView(), w);
}

TEST_F(DraggableWindows, AfterAScreenChangeAWindowBeyondTheEdgeComesBackAndAPhoneRefitsATallOne) {
  OVDraggable window(std::make_shared<Content>());
  auto w = window.getDraggableView();
  root().addSubview(w);
  w->setFrame({900, 700, 380, 540});
  // The window shrinks to 800 x 600: beyond both edges, the window returns unresized.
  setScreenSize(getOrientation(), 800, 600);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  advance(0.61);
  EXPECT_EQ(w->frame(), (Rect{710, 510, 380, 540}));

  usePhone(375, 800);
  OVDraggable phone(std::make_shared<Content>());
  auto p = phone.getDraggableView();
  root().addSubview(p);
  setScreenSize(getOrientation(), 800, 375);  // turned to landscape: the window is taller than the screen
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  advance(0.61);
  EXPECT_EQ(p->frame(), (Rect{210, 50, 380, 310}));
  EXPECT_EQ(phone.getBaseView()->frame(), (Rect{30, 30, 320, 250}));
}

TEST_F(DraggableWindows, NewContentTakesTheNextDialogFrameAndThePaneWindowKeepsItsPane) {
  auto first = std::make_shared<Content>();
  OVDataPaneDraggable window(first);
  auto second = std::make_shared<Content>();
  window.useViewController(second);
  EXPECT_EQ(window.baseDataViewController(), second);
  EXPECT_EQ(window.navigationController()->topViewController(), second);
  OVDraggable next(std::make_shared<Content>());
  EXPECT_EQ(next.getDraggableView()->frame().origin(), (ov::kit::Point{180, 180})) << "the cascade moved on";
  // The new content hears the window, the old one no more.
  root().addSubview(window.getDraggableView());
  dragBy(300, 300, 20, 0);
  EXPECT_EQ(second->heard.front(), "start");
  EXPECT_TRUE(first->heard.empty());
}

// In a small window (480 x 360) a window shows inside it: one taller is made
// as tall (its content follows), its handle at its foot; dragged out past an
// edge it comes back in with its close cross on the screen, and its handle
// stretches it no further than the window's foot.
TEST_F(DraggableWindows, AWindowStaysInsideASmallScreenAndComesBackAfterADragOut) {
  auto host = ov::kit::View::make(Rect{0, 0, 480, 360});
  root().addSubview(host);
  OVDraggable window(std::make_shared<Content>());
  auto w = window.getDraggableView();
  ASSERT_GT(w->frame().maxY(), 360) << "made taller than the small window";
  host->addSubview(w);
  EXPECT_EQ(w->frame(), (Rect{80, 0, 380, 360}));
  EXPECT_EQ(window.getBaseView()->frame().height, 360 - 60) << "the content follows the window";
  EXPECT_EQ(w->resizeButton()->frame().maxY(), 360 - 5) << "the handle at the foot";
  dragBy(300, 200, 400, 300, 10);
  EXPECT_EQ(w->frame(), (Rect{100, 0, 380, 360})) << "back inside after a drag out";
  dragBy(300, 200, -500, 0, 10);
  EXPECT_EQ(w->frame().x, 0);
  const ov::kit::Point cross = w->convertToWindow(w->closeButton()->center());
  EXPECT_TRUE(cross.x > 0 && cross.y > 0 && cross.x < 480 && cross.y < 360);

  OVDraggable sized(std::make_shared<Content>(), OVDraggableView::kSized, 300, 500);
  auto s = sized.getDraggableView();
  s->setOrigin({300, 40});
  host->addSubview(s);
  EXPECT_EQ(s->frame(), (Rect{176, 0, 304, 360}));
  EXPECT_EQ(s->resizeButton()->frame().maxY(), 360) << "the handle at the foot";
}
