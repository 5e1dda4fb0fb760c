// Floating windows lie above the time strip: with the strip shown on the
// left, a help window moved over it is closed by a tap on its close cross.

#include <gtest/gtest.h>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "online/OVHelpManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

TEST(WindowLayeringEndToEnd, AWindowOverTheTimeStripClosesWithItsCross) {
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(90);
  const OVTimeWidgetView& strip = OVTimeWidgetView::getObject();
  ASSERT_TRUE(strip.isShown());
  ovtest::ScreenFinger finger = shell.finger();

  ASSERT_TRUE(menurows::tapMenuPath(shell, {"Help"}));
  ASSERT_NE(OVHelpManager::getObject().draggable(), nullptr);
  const auto& window = OVHelpManager::getObject().draggable()->getDraggableView();
  ASSERT_NE(window->superview(), nullptr);

  // The window dragged left, its cross over the strip.
  const ov::kit::Point cross = ovtest::ScreenFinger::centreOf(*window->closeButton());
  const ov::kit::Point stripOrigin = strip.convertToWindow({strip.bounds().x, strip.bounds().y});
  const ov::kit::Rect stripFrame{stripOrigin.x, stripOrigin.y, strip.width(), strip.height()};
  const float toX = stripFrame.x + stripFrame.width / 2, toY = stripFrame.y + stripFrame.height / 2;
  ov::kit::Rect f = window->frame();
  f.x += toX - cross.x;
  f.y += toY - cross.y;
  window->setFrame(f);
  shell.frames(2);
  ASSERT_TRUE(stripFrame.contains(ovtest::ScreenFinger::centreOf(*window->closeButton())));

  EXPECT_TRUE(finger.tap(*window->closeButton())) << "the cross is under the finger, not the strip";
  shell.frames(60);
  EXPECT_EQ(window->superview(), nullptr) << "the window closed";
}
