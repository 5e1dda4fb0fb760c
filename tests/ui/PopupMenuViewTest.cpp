// The popup menu panel: row layout, placement of top-level menus and
// submenus, opening and closing, dragging and the wheel.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/kit/Button.h"
#include "ui/KxMenu.h"
#include "ui/OVButton.h"
#include "ui/KxMenuView.h"

namespace {

using ov::kit::Rect;

struct ChoiceRecorder : KxMenuTarget {
  std::vector<std::string> chosen;
};

void record(KxMenuTarget& t, KxMenuItem& row) { static_cast<ChoiceRecorder&>(t).chosen.push_back(row.name); }

KxMenuView::Items rows(ChoiceRecorder& r, int n, const std::string& prefix = "row") {
  KxMenuView::Items out;
  for (int i = 0; i < n; ++i)
    out.push_back(
        KxMenuItem::menuItem("", prefix + std::to_string(i), nullptr, &r, record, i, std::nullopt, nullptr, false));
  return out;
}

class PopupMenuViewTest : public UiTest {
 protected:
  void TearDown() override {
    KxMenu::resetForTesting();
    UiTest::TearDown();
  }
  // Shows the rows on the screen's root view and lets the opening end.
  KxMenu& open(KxMenuView::Items items, Rect anchor, bool arrow = true) {
    m_Menu = std::make_unique<KxMenu>("test");
    m_Menu->showMenuInView(screen().rootView(), nullptr, anchor, std::move(items), false, arrow, true, false, nullptr);
    advance(0.3);
    return *m_Menu;
  }
  // The window point of a row's middle.
  ov::kit::Point rowPoint(const KxMenuView& v, size_t i) {
    const Rect f = v.menuItems()[i]->frame;
    return v.contentView()->convertToWindow({f.midX(), f.midY()});
  }
  std::unique_ptr<KxMenu> m_Menu;
  ChoiceRecorder target;
};

}  // namespace

TEST_F(PopupMenuViewTest, RowLayout) {
  // Rows without titles or images: the content is 74 wide, rows 40 high, and
  // n rows take 14 + 40 n + 2 (n - 1) points.
  for (int n : {1, 2, 5}) {
    auto v = std::make_shared<KxMenuView>("layout");
    KxMenuView& view = *v;
    view.showMenuInView(screen().rootView(), nullptr, {500, 300, 1, 1}, rows(target, n), false, false, true, false,
                        nullptr);
    const Rect content = view.contentView()->frame();
    EXPECT_FLOAT_EQ(content.width, 74) << n;
    EXPECT_FLOAT_EQ(content.height, 14 + 40 * n + 2 * (n - 1)) << n;
    EXPECT_FLOAT_EQ(view.menuItems().back()->frame.y, 4 + 42 * (n - 1)) << n;
    view.dismissMenu(false);
  }
  // A disabled row is dimmed and has no button to press.
  KxMenuView::Items items = rows(target, 2);
  items[1]->setEnabled(false);
  KxMenu& menu = open(std::move(items), {500, 300, 20, 20});
  const auto& rowViews = menu.getView()->contentView()->subviews();
  EXPECT_FLOAT_EQ(rowViews[1]->alpha(), 0.3f);
  EXPECT_TRUE(rowViews[1]->subviews().empty());
  EXPECT_EQ(rowViews[0]->subviews().size(), 1u);
  tap(rowPoint(*menu.getView(), 1).x, rowPoint(*menu.getView(), 1).y);
  EXPECT_TRUE(target.chosen.empty());
}

TEST_F(PopupMenuViewTest, PlacementOfTopLevelMenusAndSubmenus) {
  struct Case {
    const char* what;
    bool submenu, arrow;
    Rect anchor;
    int direction;
    Rect frame;
    float arrowPosition;
  } cases[] = {
      {"below", false, true, {500, 100, 20, 20}, 1, {410, 120, 200, 312}, 100},
      {"below, held off the right edge", false, true, {1000, 100, 20, 20}, 1, {819, 120, 200, 312}, 191},
      {"above", false, true, {500, 600, 20, 20}, 2, {410, 288, 200, 312}, 100},
      {"right", false, true, {100, 200, 20, 300}, 3, {120, 200, 212, 300}, 150},
      // Left of the anchor, its arrow touching the anchor's left edge.
      {"left", false, true, {900, 200, 20, 300}, 4, {688, 200, 212, 300}, 150},
      {"nowhere: centred", false, true, {0, 0, 1024, 768}, 0, {412, 234, 200, 300}, 0},
      {"no arrow", false, false, {500, 100, 20, 20}, 0, {450, 110, 200, 300}, 0},
      {"submenu left of its row", true, true, {600, 300, 0, 0}, 4, {412, 150, 212, 300}, 150},
      {"submenu below", true, true, {100, 100, 0, 0}, 1, {5, 100, 200, 312}, 95},
      {"submenu without arrow", true, false, {600, 300, 0, 0}, 0, {412, 150, 212, 300}, 150},
  };
  for (const Case& c : cases) {
    auto v = std::make_shared<KxMenuView>("placement");
    KxMenuView& view = *v;
    view.showMenuInView(screen().rootView(), nullptr, {500, 300, 1, 1}, rows(target, 1), false, c.arrow, true, false,
                        nullptr);
    view.contentView()->setFrame({0, 0, 200, 300});
    if (c.submenu)
      view.setupSubmenuFrameInView(root(), c.anchor);
    else
      view.setupFrameInView(root(), c.anchor);
    EXPECT_EQ(view.arrowDirection(), c.direction) << c.what;
    EXPECT_EQ(view.frame(), c.frame) << c.what;
    if (c.direction != 0) {
      EXPECT_FLOAT_EQ(static_cast<float>(view.arrowPosition()), c.arrowPosition) << c.what;
      // A top-level panel's tip touches its anchor, never covering it.
      const ov::kit::Point tip = view.arrowPoint();
      if (!c.submenu) {
        EXPECT_TRUE(tip.x >= c.anchor.x - 0.01f && tip.x <= c.anchor.maxX() + 0.01f) << c.what;
      }
    }
    view.dismissMenu(false);
  }
}

TEST_F(PopupMenuViewTest, OpensFromTheArrowAndClosesIntoIt) {
  KxMenu menu("anim");
  menu.showMenuInView(screen().rootView(), nullptr, {500, 100, 20, 20}, rows(target, 3), false, true, true, false,
                      nullptr);
  std::shared_ptr<KxMenuView> view = menu.getView();
  const Rect placed = view->frame();
  EXPECT_EQ(view->presentedFrame().width, 1);
  EXPECT_TRUE(view->contentView()->isHidden());
  advance(0.25);
  EXPECT_EQ(view->presentedFrame(), placed);
  EXPECT_FLOAT_EQ(view->presentedAlpha(), 1);
  EXPECT_FALSE(view->contentView()->isHidden());
  // The shadow lies below and right of the body, outside the panel.
  const Rect shadow = view->subviews()[0]->frame();
  EXPECT_FLOAT_EQ(shadow.x, 7 - 2);
  EXPECT_FLOAT_EQ(shadow.y, 12 + 5 - 2);

  menu.dismissMenu();
  EXPECT_EQ(menu.getView(), nullptr);
  EXPECT_EQ(view->superview(), &root());
  advance(0.35);
  EXPECT_EQ(view->superview(), nullptr);

  // Nothing shown: dismissing and moving change nothing.
  menu.dismissMenu();
  EXPECT_FALSE(menu.moveToPoint({10, 10}));
  // A second showing builds a new panel.
  menu.showMenuInView(screen().rootView(), nullptr, {500, 100, 20, 20}, rows(target, 3), false, true, true, false,
                      nullptr);
  EXPECT_NE(menu.getView(), view);
  EXPECT_TRUE(menu.moveToPoint({10, 10}));
}

TEST_F(PopupMenuViewTest, ReleaseAfterADragDoesNothingTheNextActs) {
  struct Drags : OVDraggableDelegate {
    int begun = 0, moved = 0, done = 0;
    void beginDragging() override { ++begun; }
    void dragging() override { ++moved; }
    void doneDragging(ov::kit::Rect) override { ++done; }
  } drags;
  m_Menu = std::make_unique<KxMenu>("drag");
  m_Menu->showMenuInView(screen().rootView(), nullptr, {500, 100, 20, 20}, rows(target, 3), false, true, true, false,
                         &drags);
  advance(0.3);
  const KxMenuView& view = *m_Menu->getView();
  const Rect before = view.frame();
  const ov::kit::Point p = rowPoint(view, 1);
  dragBy(p.x, p.y, -60, 40);
  EXPECT_EQ(drags.begun, 1);
  EXPECT_EQ(drags.done, 1);
  EXPECT_GT(drags.moved, 0);
  EXPECT_NEAR(view.frame().x, before.x - 60, 0.5);
  EXPECT_NEAR(view.frame().y, before.y + 40, 0.5);
  EXPECT_TRUE(target.chosen.empty());
  const ov::kit::Point q = rowPoint(view, 1);
  tap(q.x, q.y);
  EXPECT_EQ(target.chosen, std::vector<std::string>{"row1"});
}

TEST_F(PopupMenuViewTest, MinimiseArrowAndWheel) {
  KxMenu& menu = open(rows(target, 3), {500, 100, 20, 20});
  KxMenuView& view = *menu.getView();
  const Rect f = view.frame();
  view.minimize(true, 50);
  advance(0.35);
  EXPECT_EQ(view.frame(), (Rect{f.x, f.y, 50, f.height}));
  view.minimize(false, 50);
  advance(0.35);
  EXPECT_FLOAT_EQ(view.frame().width, static_cast<float>(view.maximizedWidth()));

  // Without its arrow the panel keeps its frame.
  menu.showArrow(false);
  EXPECT_EQ(view.arrowDirection(), 0);
  EXPECT_EQ(view.frame().height, f.height);

  // A panel that fits swallows the wheel; a taller one moves a row a notch.
  const float y = view.frame().y;
  EXPECT_TRUE(view.wheelScrolled({{0, 0}, 1, 0, 0}));
  EXPECT_FLOAT_EQ(view.frame().y, y);
  auto t = std::make_shared<KxMenuView>("tall");
  KxMenuView& tall = *t;
  tall.showMenuInView(screen().rootView(), nullptr, {500, 100, 1, 1}, rows(target, 30), false, false, true, false,
                      nullptr);
  advance(0.3);
  const float top = tall.frame().y;
  ASSERT_GT(tall.frame().height, 768);
  // Taller than the window, it opens with its first rows in it.
  EXPECT_FLOAT_EQ(top, KxMenuView::kMargin);
  EXPECT_TRUE(tall.wheelScrolled({{0, 0}, -1, 0, 0}));
  EXPECT_FLOAT_EQ(tall.frame().y, top - 42);
  EXPECT_TRUE(tall.wheelScrolled({{0, 0}, 1, 0, 0}));
  EXPECT_FLOAT_EQ(tall.frame().y, top);
  // Dragged beyond either end it comes back to cover the window: every row
  // can be brought in, none lost above or below.
  const ov::kit::Point grip = tall.convertToWindow({tall.width() / 2, 300});
  dragBy(grip.x, grip.y, 0, -2000);
  EXPECT_FLOAT_EQ(tall.frame().maxY(), 768 - KxMenuView::kMargin);
  dragBy(grip.x, grip.y, 0, 2000);
  EXPECT_FLOAT_EQ(tall.frame().y, KxMenuView::kMargin);
  tall.dismissMenu(false);
}
