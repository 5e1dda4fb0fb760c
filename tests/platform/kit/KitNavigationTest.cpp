// The navigation controller: a stack of controllers, the top one shown
// under a bar that can be hidden; pushes and pops slide.

#include <memory>

#include "platform/kit/KitFixture.h"
#include "platform/kit/ViewController.h"

using namespace ov::kit;

namespace {
std::shared_ptr<ViewController> controller(const char* title) {
  auto c = std::make_shared<ViewController>();
  c->view()->setFrame({0, 0, 320, 480});
  c->setTitle(title);
  return c;
}
}  // namespace

TEST_F(KitTest, ANavigationControllerShowsTheTopOfItsStackUnderItsBar) {
  auto root = controller("root");
  NavigationController nav(root);
  auto& container = nav.view();
  EXPECT_EQ(container->frame(), (Rect{0, 0, 320, 480}));
  EXPECT_EQ(nav.navigationBarFrame(), (Rect{0, 0, 320, NavigationController::kBarHeight}));
  EXPECT_EQ(root->view()->superview(), container.get());
  EXPECT_EQ(root->view()->frame(), (Rect{0, 44, 320, 436}));
  EXPECT_EQ(root->navigationController(), &nav);

  auto second = controller("second");
  nav.pushViewController(second, true);
  EXPECT_EQ(nav.topViewController(), second);
  advance(0.15);
  EXPECT_GT(second->view()->presentedFrame().x, 0) << "sliding in from the right";
  advance(0.2);
  EXPECT_EQ(second->view()->presentedFrame().x, 0);
  EXPECT_EQ(root->view()->superview(), nullptr) << "the covered view leaves once covered";

  nav.pushViewController(controller("third"), false);
  nav.popToRootViewController(false);
  EXPECT_EQ(nav.viewControllers().size(), 1u);
  EXPECT_EQ(root->view()->superview(), container.get());
  EXPECT_EQ(second->navigationController(), nullptr);
  EXPECT_EQ(nav.popViewController(false), nullptr) << "the root stays";

  // Replacing the stack, and a hidden bar giving its room to the content.
  auto other = controller("other");
  nav.setViewControllers({other}, false);
  EXPECT_EQ(nav.viewControllers().size(), 1u);
  EXPECT_EQ(root->view()->superview(), nullptr);
  nav.setNavigationBarHidden(true, false);
  EXPECT_TRUE(nav.navigationBar().isHidden());
  EXPECT_EQ(other->view()->frame(), (Rect{0, 0, 320, 480}));
}
