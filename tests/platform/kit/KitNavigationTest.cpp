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

namespace {

// A controller that writes down its appearance steps ("b+" will-appear, "b*"
// did-appear, "b-" will-disappear, "b/" did-disappear; "~" when animated).
class Noting : public ViewController {
 public:
  Noting(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {
    view()->setFrame({0, 0, 320, 240});
    setTitle(m_Name);
  }
  void viewWillAppear(bool a) override { note("+", a); }
  void viewDidAppear(bool a) override { note("*", a); }
  void viewWillDisappear(bool a) override { note("-", a); }
  void viewDidDisappear(bool a) override { note("/", a); }

 private:
  void note(const char* step, bool animated) { m_Log.push_back(m_Name + step + (animated ? "~" : "")); }
  std::string m_Name;
  std::vector<std::string>& m_Log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(KitTest, TheTopControllerOfANavigationOnTheScreenHearsItsAppearanceInTheUsualOrder) {
  Log log;
  auto a = std::make_shared<Noting>("a", log), b = std::make_shared<Noting>("b", log),
       c = std::make_shared<Noting>("c", log);
  auto nav = std::make_shared<NavigationController>(a);
  root().addSubview(nav->view());

  // Off the screen nothing appears: a push there is only a change of stack.
  nav->pushViewController(b, false);
  nav->popViewController(false);
  EXPECT_EQ(log, Log{});

  // Shown: the top controller appears with it; a container only passes on.
  nav->appear(false);
  EXPECT_EQ(log, (Log{"a+", "a*"}));
  nav->appear(false);
  EXPECT_EQ(log.size(), 2u) << "an appeared controller does not appear again";

  struct Step {
    const char* what;
    std::function<void()> run;
    Log heard;          // at once
    Log afterTheSlide;  // added once the slide has ended
  };
  const std::vector<Step> steps = {
      {"push, animated", [&] { nav->pushViewController(b, true); }, {"a-~", "b+~"}, {"a/~", "b*~"}},
      {"push at once", [&] { nav->pushViewController(c, false); }, {"b-", "c+", "b/", "c*"}, {}},
      {"pop, animated", [&] { nav->popViewController(true); }, {"c-~", "b+~"}, {"c/~", "b*~"}},
      // clang-format off
      {"the bar's Back, tapped", [&] { finger().tapAt({30, 22}); }, {"b-~", "a+~"}, {"b/~", "a*~"}},
      {"a new stack", [&] { nav->setViewControllers({a, c}, true); }, {"a-~", "c+~"}, {"a/~", "c*~"}},
      // clang-format on
      {"pop to the root at once", [&] { nav->popToRootViewController(false); }, {"c-", "a+", "c/", "a*"}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    step.run();
    EXPECT_EQ(log, step.heard);
    advance(NavigationController::kSlideDuration + 0.05);
    Log all = step.heard;
    all.insert(all.end(), step.afterTheSlide.begin(), step.afterTheSlide.end());
    EXPECT_EQ(log, all);
  }

  // Taken off the screen, and shown again: the top controller goes and comes with it.
  log.clear();
  nav->beginAppearanceTransition(false, true);
  nav->endAppearanceTransition();
  nav->appear(false);
  EXPECT_EQ(log, (Log{"a-~", "a/~", "a+", "a*"}));
}
