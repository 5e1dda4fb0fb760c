// The help front in the whole program: the menu's "showHelp" floats the
// topic window over the sky on a tablet and pushes the topic list on a
// phone; the first start's "Yes" opens the tutorial, whose closing posts
// "startLocationServices".

#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/RNBlurModalView.h"
#include "online/OVHelpManager.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVTutorial.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"

namespace N = OVNotificationName;

namespace {
void post(const char* name) { ov::NotificationCenter::defaultCenter().post(name); }
}  // namespace

TEST(HelpEndToEnd, ShowHelpFloatsOnATabletAndPushesOnAPhone) {
  {
    ShellHarness shell(1024, 768);
    ASSERT_TRUE(shell.start());
    ASSERT_NE(OVHelpManager::existing(), nullptr) << "made at start";
    post(N::showHelp);
    shell.frames(30);
    const auto& window = OVHelpManager::getObject().draggable()->getDraggableView();
    ASSERT_NE(window->superview(), nullptr);
    EXPECT_FLOAT_EQ(window->alpha(), 1);
    EXPECT_GE(OVHelpTopicViewController::getObject()->topics().size(), 5u);
  }
  {
    ShellHarness shell(375, 667, {}, /*phone=*/true);
    ASSERT_TRUE(shell.start());
    post(N::showHelp);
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
