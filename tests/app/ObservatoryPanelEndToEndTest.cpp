// The observatory edition's status panel in the whole program: put in a
// view over the sky, post-form status updates turn the first telescope's
// button yellow with "Ready" and the second's green with its shutter open.

#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "online/OVTwitterFeedController.h"
#include "online/OVVexoManager.h"
#include "online/OVVexoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"

namespace {

// Pixels of a colour class within a view's frame (window points = pixels).
int pixelsWhere(const ov::Image& picture, const ov::kit::View& v, bool (*is)(const uint8_t*)) {
  const ov::kit::Point o = v.convertToWindow({0, 0});
  int n = 0;
  for (int y = static_cast<int>(o.y); y < static_cast<int>(o.y + v.height()); ++y)
    for (int x = static_cast<int>(o.x); x < static_cast<int>(o.x + v.width()); ++x)
      if (is(picture.pixel(x, y))) ++n;
  return n;
}

bool yellow(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] < 80; }
bool green(const uint8_t* p) { return p[1] > 150 && p[0] < 80 && p[2] < 80; }

}  // namespace

TEST(ObservatoryPanelEndToEnd, StatusUpdatesShowOnThePanel) {
  ShellHarness shell(640, 400);
  ASSERT_TRUE(shell.start());
  auto host = std::make_shared<ov::kit::View>(ov::kit::Rect{20, 20, 600, 112});
  host->setBackgroundColor(ov::kit::Color::white(0.08f, 0.9f));
  ov::kit::Screen::main().rootView()->addSubview(host);
  OVVexoManager::getObject().addToView(host);
  OVTwitterFeedController& feed = OVTwitterFeedController::getObject();
  auto post = [&](const char* account, const char* text) {
    ov::NotificationCenter::defaultCenter().post(
        OVNotificationName::vexoStatusUpdate,
        feed.grabImportantStuff(
            ov::Dict{{"user", ov::Dict{{"screen_name", account}, {"name", "Vexo"}}}, {"text", text}}));
  };
  post("vexo1obs", "02:13:18UT Vexo 1; Tel ready");
  post("vexo2obs", "03:01:07UT Vexo 2; Shutter=OPEN");
  shell.frames(10);
  const ov::Image picture = shell.picture();
  picture.savePNG(::testing::TempDir() + "orvane-observatory-panel.png");
  OVVexoViewController& panel = OVVexoViewController::getObject();
  EXPECT_EQ(panel.instrumentText(1), "Ready");
  EXPECT_EQ(panel.instrumentText(2), "Standby");
  EXPECT_GT(pixelsWhere(picture, *panel.button(1), yellow), 200) << "the ready observatory";
  EXPECT_GT(pixelsWhere(picture, *panel.button(2), green), 200) << "the open observatory";
  EXPECT_EQ(pixelsWhere(picture, *panel.button(1), green), 0);
  host->removeFromSuperview();
  OVVexoManager::resetForTesting();
  OVVexoViewController::resetForTesting();
  OVTwitterFeedController::resetForTesting();
}
