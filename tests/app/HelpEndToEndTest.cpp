// The help front in the whole program: the menu's "showHelp" floats the
// topic window over the sky on a tablet and pushes the topic list on a
// phone; the first start's "Yes" opens the tutorial, whose closing posts
// "startLocationServices"; the topic row "onboardingTest" shows the sample
// onboarding over the sky.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/RNBlurModalView.h"
#include "online/OVHelpManager.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVOnboardingManager.h"
#include "online/OVTutorialViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"

namespace N = OVNotificationName;

namespace {

// Pixels of the rectangle (window points = pixels off-screen) brighter than
// `level` in all three colours.
int brightPixels(const ov::Image& picture, ov::kit::Rect r, int level) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.maxX()); ++x) {
      const uint8_t* p = picture.pixel(x, y);
      n += p[0] > level && p[1] > level && p[2] > level;
    }
  return n;
}
}  // namespace

TEST(HelpEndToEnd, ShowHelpFloatsOnATabletAndPushesOnAPhone) {
  {
    ShellHarness shell(1024, 768);
    ASSERT_TRUE(shell.start());
    ASSERT_NE(OVHelpManager::existing(), nullptr) << "made at start";
    postNotification(N::showHelp);
    shell.frames(30);
    const auto& window = OVHelpManager::getObject().draggable()->getDraggableView();
    ASSERT_NE(window->superview(), nullptr);
    EXPECT_FLOAT_EQ(window->alpha(), 1);
    EXPECT_GE(OVHelpTopicViewController::getObject()->topics().size(), 5u);
  }
  {
    ShellHarness shell(375, 667, {}, /*phone=*/true);
    ASSERT_TRUE(shell.start());
    postNotification(N::showHelp);
    shell.frames(30);
    ov::kit::NavigationController* nav = OVDisplayManager::getObject().navController();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->topViewController(), OVHelpTopicViewController::getObject());
    EXPECT_EQ(OVHelpManager::getObject().draggable()->getDraggableView()->superview(), nullptr);
  }
}

TEST(HelpEndToEnd, FirstStartYesOpensTheTutorialAndClosingStartsLocationServices) {
  ShellHarness shell(1024, 768, {}, false, /*firstRun=*/true);
  shell.keepSplash();
  ASSERT_TRUE(shell.start());
  int located = 0;
  ov::ObserverToken token;
  token.observe({N::startLocationServices}, [&](const ov::Notification&) { ++located; });
  const auto& alert = OVDisplayManager::getObject().welcomeAlert();
  ASSERT_TRUE(alert);
  shell.frames(30);
  alert->button1Clicked();  // "Yes"
  shell.frames(90);
  const auto& tutorial = OVTutorialViewController::getObject();
  ASSERT_NE(tutorial->view()->superview(), nullptr);
  EXPECT_FLOAT_EQ(tutorial->view()->alpha(), 1);
  EXPECT_EQ(located, 0);
  tutorial->closeButton()->sendActions(ov::kit::ControlEvent::TouchUpInside);
  shell.frames(60);
  EXPECT_EQ(tutorial->view()->superview(), nullptr);
  EXPECT_EQ(located, 1);
}

TEST(HelpEndToEnd, TheOnboardingTopicRowShowsTheSampleOverTheSky) {
  ShellHarness shell(1024, 768);
  ASSERT_TRUE(shell.start());
  postNotification(N::showHelp);
  shell.frames(30);
  // A click on the row "onboardingTest" of the floating topic list.
  ov::kit::View& window = *OVHelpManager::getObject().draggable()->getDraggableView();
  ov::kit::TableView* table = findTable(window);
  ASSERT_NE(table, nullptr);
  const auto& topics = OVHelpTopicViewController::getObject()->topics();
  const auto row = std::find_if(topics.begin(), topics.end(), [](const ov::Value& t) {
    return ov::getString(*t.dict(), "type") == "onboardingTest";
  });
  ASSERT_NE(row, topics.end());
  const ov::kit::Rect cell = table->rectForRow({0, static_cast<int>(row - topics.begin())});
  const ov::kit::Point at = table->convertToWindow({cell.midX(), cell.midY() - table->bounds().y});
  shell.click({at.x, at.y});
  shell.frames(40);

  OVOnboardingManager* manager = OVOnboardingManager::getObject(false);
  ASSERT_NE(manager, nullptr);
  const auto& pager = manager->onboardingVC();
  ASSERT_TRUE(pager);
  EXPECT_EQ(pager->view()->superview(), OVDisplayManager::getObject().rootView().get());
  EXPECT_FLOAT_EQ(pager->view()->alpha(), 1);
  const ov::Image picture = shell.picture();
  if (const char* dir = std::getenv("ORVANE_TEST_PICTURES")) picture.savePNG(std::string(dir) + "/onboarding.png");
  // The white title over the sky, and the photo above it.
  auto& page = *pager->viewControllers()[0];
  const ov::kit::Rect title = page.titleLabel().frame();
  EXPECT_GT(brightPixels(picture, title, 200), 200) << "the title shows";
  EXPECT_GT(brightPixels(picture, page.iconImageView().frame(), 60), 100) << "the photo shows";
}
