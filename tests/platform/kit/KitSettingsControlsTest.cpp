// The wheel picker, the slider with its value pop-up, the square check box
// and the stack view.

#include <string>
#include <vector>

#include "KitFixture.h"
#include "platform/kit/CheckBox.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/Slider.h"
#include "platform/kit/StackView.h"

using namespace ov::kit;

namespace {

// The point is in window coordinates, and no time passes on the test clock, so whatever the event
// starts is still at its beginning when this returns.
void press(Screen::PointerKind kind, Point p) { Screen::main().handlePointer(kind, p.x, p.y); }
// Down and up fall on the same point at the same clock time, so there is no movement between them.
void clickAt(Point p) {
  press(Screen::PointerKind::Down, p);
  press(Screen::PointerKind::Up, p);
}
// Spreads the moves evenly along the line from one point to the other. The last step has f = 1, so
// the final move is already at `to` and the release adds no distance. The clock stands still
// throughout, so a test that needs the result at rest has to advance it afterwards. At least one
// step is needed, or the finger goes down and up with no move between.
void drag(Point from, Point to, int steps = 8) {
  press(Screen::PointerKind::Down, from);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    press(Screen::PointerKind::Move, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  press(Screen::PointerKind::Up, to);
}

// Day, hour and a third wheel whose width the test sets.
struct Wheels : PickerViewDelegate {
  std::vector<int> rows{1460, 24, 60};
  // One entry for each entry of `rows`, as both are indexed by component without a check. The -1
  // asks for whatever room the fixed widths leave: 300 - 60 - 60 = 180 in a picker 300 points
  // wide.
  std::vector<float> widths{-1, 60, 60};
  std::vector<std::pair<int, int>> selected;  // (row, component)
  int numberOfComponents(PickerView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(PickerView&, int c) override { return rows[static_cast<size_t>(c)]; }
  std::string titleForRow(PickerView&, int row, int c) override {
    return std::to_string(c) + ":" + std::to_string(row);
  }
  float widthForComponent(PickerView&, int c) override { return widths[static_cast<size_t>(c)]; }
  void didSelectRow(PickerView&, int row, int c) override { selected.emplace_back(row, c); }
};

// A picker of the wheels at `frame` on the main screen, made this size.
std::shared_ptr<PickerView> pickerOnScreen(Wheels& wheels, Size screenSize, Rect frame) {
  Screen::main().setSize(screenSize);
  auto picker = View::make<PickerView>(frame);
  Screen::main().rootView()->addSubview(picker);
  // The picker gets a plain pointer to the test's own object, so the test can change a width or a
  // row count there and have it picked up by a reload.
  picker->setDelegate(&wheels);
  return picker;
}

}  // namespace

TEST_F(KitTest, AWheelPickerOfManyRowsAsksOnlyForTheRowsThatShow) {
  Wheels wheels;
  auto picker = pickerOnScreen(wheels, {320, 320}, {0, 0, 300, 216});
  // Not animated, so the wheel stands at row 1000 at once and the snapshot draws the rows around
  // it, far from either end.
  picker->selectRow(1000, 0, false);
  ASSERT_EQ(picker->selectedRow(0), 1000);
  (void)screen().snapshot(1);  // draws the picture
  // Shows that the drawing did ask for titles; without this the upper bound below would also pass
  // for a picker that drew nothing. At 32 points a row, 216 points hold about seven rows, so three
  // wheels need some twenty titles.
  EXPECT_GT(picker->titlesAsked(), 0u);
  EXPECT_LT(picker->titlesAsked(), 40u) << "a 1460-row wheel draws a screenful, not every row";

  // Widths: 0 hides a component and gives its room to the others.
  EXPECT_EQ(picker->componentRect(0).width, 180);
  wheels.widths[2] = 0;
  picker->reloadAllComponents();
  EXPECT_EQ(picker->componentRect(2).width, 0);
  // The hidden wheel's 60 points go to the flexible one: 300 - 60 - 0 = 240.
  EXPECT_EQ(picker->componentRect(0).width, 240);
  EXPECT_EQ(picker->selectedRow(0), 1000) << "a reload keeps the selection";
  EXPECT_EQ(picker->componentAt({picker->componentRect(1).maxX() + 1, 100}), -1) << "no touch finds the hidden wheel";
  EXPECT_TRUE(wheels.selected.empty()) << "selections from code are not reported";
}

TEST_F(KitTest, AWheelPickerSettlesDragsTapsAndWheelStepsOnARowAndReportsThem) {
  Wheels wheels;
  // The window is much taller than the picker so that a drag begun on a wheel can go on far below
  // it, down to y 690.
  auto picker = pickerOnScreen(wheels, {320, 700}, {0, 0, 300, 216});
  const Rect hours = picker->componentRect(1);
  // The picker sits at the window's origin, so its own coordinates serve as window points too. 108
  // is half of its 216 points, the middle of the selection band.
  const float x = hours.midX(), mid = 108;
  picker->selectRow(10, 1, false);

  struct Case {
    const char* what;
    std::function<void()> act;
    int expected;
  };
  // The order matters, as each case starts from the row the one before it left: 10, 13, 0, 2, 1
  // and at last 23. The first drag covers 106 points, or 3.3 rows of 32, and settles on three. The
  // second covers 685 points, over 21 rows, more than the 13 there are above it.
  const Case cases[] = {
      // clang-format off
      {"drag up three rows and a bit", [&] { drag({x, mid + 50}, {x, mid + 50 - 3 * 32 - 10}); }, 13},
      {"drag down past the first row stops at it", [&] { drag({x, 5}, {x, 690}); }, 0},
      {"tap two rows below the band", [&] { clickAt({x, mid + 64}); }, 2},
      {"a wheel step away from the user: one row back", [&] {
         // clang-format on
         WheelEvent e;
         e.window = {x, mid};
         e.delta = 1;
         screen().handleWheel(e);
       },
       1},
      {"drag far up stops at the last row",
       [&] {
         // One drag of 195 points turns about six rows, so it takes four of them from row 1 to run
         // past row 23.
         for (int i = 0; i < 4; ++i) drag({x, 200}, {x, 5});
       },
       23},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that a report left over from an earlier one cannot satisfy the
    // checks.
    wheels.selected.clear();
    c.act();
    // Gives the wheel time to glide, since the actions leave the clock where it was; the offset
    // check below needs it at rest exactly on the row.
    advance(0.5);
    EXPECT_EQ(picker->selectedRow(1), c.expected) << c.what;
    // Has to stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(wheels.selected.empty()) << c.what;
    EXPECT_EQ(wheels.selected.back(), std::make_pair(c.expected, 1)) << c.what;
    EXPECT_FLOAT_EQ(picker->wheelOffset(1), c.expected * 32.f) << c.what << ": the wheel glides onto the row";
  }
}

// The tests' finger turns a wheel by drags begun on it, each reported, lets a
// gliding wheel come to rest first, and says when the wheel is out of reach.
TEST_F(KitTest, TheFingerTurnsAWheelByDragsAndTellsWhenTheWheelIsOutOfReach) {
  Wheels wheels;
  auto picker = pickerOnScreen(wheels, {320, 400}, {0, 100, 300, 160});
  // Animated, and the clock is not advanced, so the finger meets a moving wheel and must wait for
  // it before counting rows.
  picker->selectRow(700, 0, true);  // still gliding there
  auto finger = this->finger();
  ASSERT_TRUE(finger.turnWheel(*picker, 0, 640));
  EXPECT_EQ(picker->selectedRow(0), 640);
  // The test itself never advances the clock, so the finger must have let the wheel come to rest
  // before it returned.
  EXPECT_FLOAT_EQ(picker->wheelOffset(0), 640 * 32.f);
  // 60 rows back: a drag from half a row inside the picker's top (y 116) down
  // to half a row inside the window's bottom (384) turns 8 rows at most.
  ASSERT_EQ(wheels.selected.size(), 8u);
  EXPECT_EQ(wheels.selected.back(), std::make_pair(640, 0));
  for (const auto& [row, component] : wheels.selected) EXPECT_EQ(component, 0);
  ASSERT_TRUE(finger.turnWheel(*picker, 1, 20));
  EXPECT_EQ(wheels.selected.back(), std::make_pair(20, 1));
  // The row it has: a tap in the band reports it again.
  ASSERT_TRUE(finger.turnWheel(*picker, 1, 20));
  EXPECT_EQ(wheels.selected.back(), std::make_pair(20, 1));

  wheels.selected.clear();
  auto cover = View::make(Rect{0, 0, 320, 400});
  cover->setBackgroundColor(Color::white(1, 0.5f));
  root().addSubview(cover);
  EXPECT_FALSE(finger.turnWheel(*picker, 0, 650));
  // Taken away before the picker is hidden, so that the second refusal can come only from the
  // hiding.
  cover->removeFromSuperview();
  picker->setHidden(true);
  EXPECT_FALSE(finger.turnWheel(*picker, 0, 650));
  // A turn that fails must also leave no trace: no row reported and the old one still selected.
  EXPECT_TRUE(wheels.selected.empty());
  EXPECT_EQ(picker->selectedRow(0), 640);
}

TEST_F(KitTest, ASliderTracksTheTouchShowsItsPopUpAndSendsTheEventsInOrder) {
  screen().setSize({320, 240});
  // The travel is 22 points shorter than the frame, 11 at each end, so it runs from x = 31 to x =
  // 231. With the range -2 to 8, 20 points are worth 1: a touch 100 points along gives -2 + 5 = 3.
  auto slider = View::make<Slider>(Rect{20, 100, 222, 30});  // 200 points of travel
  slider->setRange(-2, 8);
  root().addSubview(slider);
  std::vector<std::string> events;
  slider->addTarget(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
  slider->addTarget(ControlEvent::ValueChanged, [&](Control&) { events.push_back("changed"); });
  slider->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("up"); });
  slider->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("up outside"); });

  // Without a source the slider's own format (one fraction digit).
  press(Screen::PointerKind::Down, {20 + 11 + 100, 115});
  EXPECT_NEAR(slider->value(), 3.0f, 1e-4);
  EXPECT_TRUE(slider->isPopUpShown());
  EXPECT_EQ(slider->popUpText(), "3.0");
  // A source that answers no text leaves the format's; one that answers replaces it.
  slider->setPopUpSource([](Slider&, float v) -> std::optional<std::string> {
    // The next two moves take one branch each: 60 points along is 1, which keeps the slider's own
    // format, and 180 points along is 7, which gets the source's text.
    if (v < 5) return std::nullopt;
    return "bright " + std::to_string(static_cast<int>(v));
  });
  press(Screen::PointerKind::Move, {20 + 11 + 60, 115});
  EXPECT_EQ(slider->popUpText(), "1.0");
  press(Screen::PointerKind::Move, {20 + 11 + 180, 115});
  EXPECT_EQ(slider->popUpText(), "bright 7");
  press(Screen::PointerKind::Move, {300, 115});
  EXPECT_FLOAT_EQ(slider->value(), 8) << "clamped to the range";
  press(Screen::PointerKind::Up, {300, 115});
  EXPECT_FALSE(slider->isPopUpShown()) << "the pop-up goes with the finger";
  // The touch down moves the value at once, so it sends the first "changed" and the three moves
  // send the others. The release is 58 points right of the frame and still counts as inside.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "changed", "changed", "changed", "changed", "up"}));

  slider->setValue(100);
  EXPECT_FLOAT_EQ(slider->value(), 8);
  slider->setEnabled(false);
  events.clear();
  clickAt({60, 115});
  EXPECT_TRUE(events.empty()) << "a disabled slider takes no touch";
}

TEST_F(KitTest, ACheckBoxTurnsOverOnATapAnimatingAndSetOnFromCodeSendsNothing) {
  auto box = View::make<CheckBox>(Rect{40, 40, 30, 30});
  root().addSubview(box);
  int changes = 0;
  box->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; });

  clickAt({55, 55});
  EXPECT_TRUE(box->isOn());
  EXPECT_EQ(changes, 1);
  // No time has passed since the tap: isOn() has the new state already, while presentedOn()
  // follows it over the animation.
  EXPECT_LT(box->presentedOn(), 0.5f) << "the mark is drawn over the animation";
  advance(0.2);
  EXPECT_GT(box->presentedOn(), 0.3f);
  EXPECT_LT(box->presentedOn(), 1.f);
  advance(0.3);
  EXPECT_FLOAT_EQ(box->presentedOn(), 1.f);

  box->setOn(false);
  EXPECT_FLOAT_EQ(box->presentedOn(), 0.f) << "not animated: at once";
  EXPECT_EQ(changes, 1);
  press(Screen::PointerKind::Down, {55, 55});
  press(Screen::PointerKind::Up, {200, 200});
  EXPECT_FALSE(box->isOn()) << "a release far outside is no tap";
  box->setEnabled(false);
  clickAt({55, 55});
  EXPECT_FALSE(box->isOn());
  EXPECT_EQ(changes, 1);
}

TEST_F(KitTest, AStackViewLinesUpItsShownViewsWithSpacing) {
  auto stack = View::make<StackView>(Rect{0, 0, 100, 200});
  auto a = View::make(Rect{0, 0, 10, 30}), b = View::make(Rect{0, 0, 10, 50}), c = View::make(Rect{0, 0, 10, 20});
  stack->setSpacing(5);
  for (auto& v : {a, b, c}) stack->addArrangedSubview(v);
  // The stack lays out as views are added: 30 + 5 puts the second at 35, and 35 + 50 + 5 puts the
  // third at 90. Across the axis the views are stretched from 10 points to the full 100.
  EXPECT_EQ(b->frame(), (Rect{0, 35, 100, 50}));
  EXPECT_EQ(c->frame(), (Rect{0, 90, 100, 20}));
  EXPECT_EQ(stack->fittingLength(), 110);

  b->setHidden(true);
  stack->arrange();
  EXPECT_EQ(c->frame(), (Rect{0, 35, 100, 20})) << "a hidden view takes no room";
  // The hidden view's gap goes with it: 30 + 5 + 20.
  EXPECT_EQ(stack->fittingLength(), 55);

  stack->setAxis(StackView::Axis::Horizontal);
  stack->setDistribution(StackView::Distribution::FillEqually);
  // Two views show, so one gap of 5 is taken off before sharing: (100 - 5) / 2 = 47.5, and the
  // second starts at 47.5 + 5.
  EXPECT_EQ(a->frame(), (Rect{0, 0, 47.5f, 200}));
  EXPECT_EQ(c->frame(), (Rect{52.5f, 0, 47.5f, 200}));
  stack->removeArrangedSubview(a.get());
  // Removal takes the view out of the stack's subviews as well. The test's own pointer keeps it
  // alive for this check, and the one view still shown then gets the whole width.
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(c->frame(), (Rect{0, 0, 100, 200}));
}
