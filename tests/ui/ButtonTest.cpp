// Shy-mode faders and the shell's buttons.

#include <string>
#include <vector>

#include "UiFixture.h"
#include "core/OVNotificationName.h"
#include "platform/kit/Label.h"
#include "ui/OVButton.h"
#include "ui/OVFadable.h"

using ov::kit::Rect;
using K = ov::kit::Screen::PointerKind;

namespace {

class RecordingDelegate : public OVButtonDelegate {
 public:
  void clickedOnAnimatedButton(OVButton&) override { heard.push_back("clicked"); }
  void buttonUp(OVButton&) override { heard.push_back("up"); }
  void buttonDown(OVButton&) override { heard.push_back("down"); }
  void buttonAnimationDone(OVButton&, const std::string& id) override { heard.push_back("done " + id); }
  std::vector<std::string> heard;
};

class RecordingDragDelegate : public OVDraggableDelegate {
 public:
  void dragging() override { ++moves; }
  void doneDragging(Rect frame) override { ends.push_back(frame); }
  int moves = 0;
  std::vector<Rect> ends;
};

// An image button 20 x 20 at (100, 100) without files: the image is drawn.
std::shared_ptr<OVButton> imageButton(ov::kit::View& host, OVButtonDelegate* d, float alpha = 1) {
  auto image = ov::kit::Bitmap::draw({20, 20}, 1, [](cairo_t*) {});
  auto b = std::make_shared<OVButton>();
  b->setWithLocation({100, 100}, image, nullptr, &host, alpha, d, 7);
  return b;
}

}  // namespace

using ShyModeFader = UiTest;

TEST_F(ShyModeFader, FadesItsViewWithShyModeAndKeepsModesApart) {
  auto view = ov::kit::View::make(Rect{0, 0, 10, 10});
  root().addSubview(view);
  OVFadable fader;
  fader.registerFadableView(view, 0.2f, 0.9f, 0.5f);
  auto& centre = ov::NotificationCenter::defaultCenter();
  centre.post(OVNotificationName::enterShyMode);
  EXPECT_TRUE(fader.isFaded(0));
  EXPECT_TRUE(fader.isFaded(OVFadable::kShyMode));
  advance(0.25);
  EXPECT_GT(view->presentedAlpha(), 0.2f) << "fading over 0.5 s";
  advance(0.3);
  EXPECT_FLOAT_EQ(view->presentedAlpha(), 0.2f);
  centre.post(OVNotificationName::exitShyMode);
  advance(0.6);
  EXPECT_FALSE(fader.isFaded(0));
  EXPECT_FLOAT_EQ(view->presentedAlpha(), 0.9f);

  // A fade-out of mode 4 outlives a fade-in of mode 8.
  fader.fadeOut(4, 0.1f, 0.0f);
  fader.fadeIn(8, 0.1f, 1.0f);
  EXPECT_TRUE(fader.isFaded(4));
  EXPECT_FALSE(fader.isFaded(8));
}

TEST_F(ShyModeFader, WithoutAViewOrOnceDestroyedItIgnoresShyMode) {
  auto& centre = ov::NotificationCenter::defaultCenter();
  const size_t before = centre.observerCount(OVNotificationName::enterShyMode);
  {
    OVFadable unregistered;
    centre.post(OVNotificationName::enterShyMode);
    EXPECT_FALSE(unregistered.isFaded(0));
    auto view = ov::kit::View::make(Rect{0, 0, 10, 10});
    OVFadable registered;
    registered.registerFadableView(view);
    EXPECT_EQ(centre.observerCount(OVNotificationName::enterShyMode), before + 1);
  }
  EXPECT_EQ(centre.observerCount(OVNotificationName::enterShyMode), before) << "stops observing when destroyed";
  centre.post(OVNotificationName::exitShyMode);  // nothing left to reach a dead fader
}

using Buttons = UiTest;

TEST_F(Buttons, FadesTakeHalfASecondWithoutAFaderAndTheGivenTimeWithOne) {
  struct Case {
    bool fader;
    double shownAfter;
  };
  for (const Case c : {Case{false, 0.5}, Case{true, 2.0}}) {
    auto b = imageButton(root(), nullptr, 0);
    if (c.fader) b->makeFadable(0, 1);
    b->fadeIn(1, 2.0f, 1.0f);
    advance(c.shownAfter - 0.05);
    EXPECT_LT(b->presentedAlpha(), 1.0f) << "fader " << c.fader;
    advance(0.06);
    EXPECT_FLOAT_EQ(b->presentedAlpha(), 1.0f) << "fader " << c.fader;
    b->removeFromSuperview();
  }
}

TEST_F(Buttons, AnimationCodesRunTheirStoredMovesAndTimes) {
  RecordingDelegate d;
  auto b = imageButton(root(), &d, 0.25f);
  // 100: three flashes of 0.15 s, whatever time is given.
  b->setAlpha(1);
  b->action(OVButton::kFlash, 5.0f, false);
  advance(0.075);
  EXPECT_NEAR(b->presentedAlpha(), 0.3f, 0.1f) << "the dip of the first flash (within a tick)";
  advance(0.3);
  EXPECT_NEAR(b->presentedAlpha(), 0.3f, 0.1f) << "the dip of the third flash";
  advance(0.08);
  EXPECT_FALSE(ov::kit::Animator::shared().isAnimating(*b, ov::kit::Animator::Property::Alpha))
      << "over at 0.45 s: " << b->presentedAlpha();

  // 101 with a negative time takes the stored 1.0 s to the final place and opacity.
  b->setFinalLocation({300.7f, 40.2f});
  b->setFinalAlpha(0.8f);
  b->action(OVButton::kDropDownShow, -1, false);
  advance(0.5);
  EXPECT_GT(b->presentedFrame().x, 100);
  EXPECT_LT(b->presentedFrame().x, 300);
  advance(0.51);
  EXPECT_EQ(b->presentedFrame(), (Rect{300, 40, 20, 20})) << "cut to whole points";
  EXPECT_FLOAT_EQ(b->presentedAlpha(), 0.8f);

  // 102 goes back to the initial place and opacity and tells the delegate.
  b->action(OVButton::kDropDownHide, 0.2f, false);
  advance(0.25);
  EXPECT_EQ(b->frame().origin(), (ov::kit::Point{100, 100}));
  EXPECT_FLOAT_EQ(b->alpha(), 0.25f);
  EXPECT_EQ(d.heard, std::vector<std::string>{"done dropDownHide"});
}

TEST_F(Buttons, ResetRestoresTheInitialFrameOrOnlyItsOriginAndHidesTheButton) {
  struct Case {
    int kind;
    Rect expected;
  };
  for (const Case c : {Case{1, Rect{100, 100, 20, 20}}, Case{2, Rect{100, 100, 50, 60}}}) {
    RecordingDelegate d;
    auto b = imageButton(root(), &d);
    b->setFinalLocation({200, 200});
    b->action(OVButton::kDropDownShow, 0.1f, false);
    advance(0.15);
    b->setSize({50, 60});
    b->reset(c.kind);
    EXPECT_EQ(b->frame(), c.expected) << "kind " << c.kind;
    EXPECT_EQ(b->alpha(), 0) << "kind " << c.kind;
    EXPECT_EQ(d.heard, std::vector<std::string>{"done reset"});
    b->removeFromSuperview();
  }
}

TEST_F(Buttons, ATextButtonHearsButtonUpOnlyInsideAnImageButtonAlsoOutside) {
  RecordingDelegate textD, imageD;
  auto text = std::make_shared<OVButton>();
  text->setWithFrame({10, 10, 80, 30}, "Go", &root(), &textD, 1, 15);
  auto image = imageButton(root(), &imageD);
  // Pressed, then lifted far off each button.
  touch(K::Down, 20, 20);
  touch(K::Up, 500, 500);
  touch(K::Down, 105, 105);
  touch(K::Up, 500, 500);
  EXPECT_EQ(textD.heard, (std::vector<std::string>{"down"}));
  EXPECT_EQ(imageD.heard, (std::vector<std::string>{"down", "up"}));
  // Lifted inside: the tap comes before buttonUp.
  imageD.heard.clear();
  tap(105, 105);
  EXPECT_EQ(imageD.heard, (std::vector<std::string>{"down", "clicked", "up"}));
}

TEST_F(Buttons, ADraggedButtonMovesAndFiresNoTapWhileATapStillFires) {
  RecordingDelegate d;
  RecordingDragDelegate drag;
  auto b = std::make_shared<OVDraggableButton>();
  b->setWithLocation({100, 100}, ov::kit::Bitmap::draw({20, 20}, 1, [](cairo_t*) {}), nullptr, &root(), 1, &d, 3);
  b->setDraggingDelegate(&drag);
  b->enableDragging();
  dragBy(110, 110, 0, 60);
  EXPECT_EQ(d.heard, std::vector<std::string>{"down"}) << "no tap, no buttonUp";
  ASSERT_EQ(drag.ends.size(), 1u);
  EXPECT_NEAR(drag.ends[0].y, 160, 0.5);
  EXPECT_EQ(b->frame(), drag.ends[0]);
  EXPECT_GT(drag.moves, 0);
  EXPECT_FALSE(b->isScreenDragging());
  d.heard.clear();
  tap(b->center().x, b->center().y);
  EXPECT_EQ(d.heard, (std::vector<std::string>{"down", "clicked", "up"}));
}

TEST_F(Buttons, AFlashGivenANotificationIdPostsItAtItsEndWithTheButtonAndItsUserInfo) {
  auto b = imageButton(root(), nullptr);
  ov::Dict info;
  info["row"] = 4;
  b->setUserInfo(info);
  std::vector<int64_t> rows;
  ov::ObserverToken token;
  token.observe({"favoriteFlashed"}, [&](const ov::Notification& n) {
    EXPECT_EQ(n.object, b.get());
    rows.push_back(ov::getInt(n.info(), "row").value_or(-1));
  });
  b->flashButton(2, 0.2f, 1.0f, "favoriteFlashed", false);
  advance(0.35);
  EXPECT_TRUE(rows.empty());
  advance(0.1);
  EXPECT_EQ(rows, std::vector<int64_t>{4});
}

TEST_F(Buttons, AToggleShowsTheOnImageOnlyInStateOneAndATintKeepsWhatShows) {
  OVToggleButton toggle({0, 0, 20, 20}, &root(), 0, "off.png", "on.png");
  EXPECT_TRUE(toggle.onImage()->isHidden());
  EXPECT_FALSE(toggle.offImage()->isHidden());
  toggle.setButtonToState(1);
  EXPECT_FALSE(toggle.onImage()->isHidden());
  EXPECT_TRUE(toggle.offImage()->isHidden());
  toggle.setButtonToState(0);
  toggle.setButtonTint(1, 5);
  EXPECT_EQ(toggle.getButtonState(), 1u);
  EXPECT_TRUE(toggle.onImage()->isHidden()) << "a tint shows nothing new";
  EXPECT_EQ(toggle.onImage()->tintColor(), OVThemeManager::getObject().getColorForTheme(5));
}
