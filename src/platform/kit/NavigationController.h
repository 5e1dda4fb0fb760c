#pragma once
// A controller that shows the top one of a stack of controllers under a bar
// (title and a back button), sliding between them. Main thread only; the
// appearance steps it runs are those ViewController.h tells.

#include <memory>
#include <vector>

#include "platform/kit/ViewController.h"

namespace ov::kit {

class Button;
class Label;

class NavigationController : public ViewController {
 public:
  static constexpr float kBarHeight = 44;
  static constexpr double kSlideDuration = 0.3;

  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;
  // A container the size of the root's view: the bar on top, the top
  // controller's view filling the rest (or all of it with the bar hidden).
  void loadView() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_Stack; }
  std::shared_ptr<ViewController> topViewController() const { return m_Stack.empty() ? nullptr : m_Stack.back(); }
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // Answers the controller taken off (none at the root).
  std::shared_ptr<ViewController> popViewController(bool animated);
  void popToRootViewController(bool animated);
  // Replaces the whole stack.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

  bool isNavigationBarHidden() const { return m_BarHidden; }
  void setNavigationBarHidden(bool hidden, bool animated);
  View& navigationBar();
  Rect navigationBarFrame() { return navigationBar().frame(); }
  // The bar's Back button (hidden at the root): a tap pops, animated.
  Button& backButton();

 protected:
  std::vector<ViewController*> appearanceChildren() const override;

 private:
  // Moves the appearance from the old top controller to the new one while
  // this controller is on the screen; the did- steps follow the slide.
  void handOver(const std::shared_ptr<ViewController>& old, const std::shared_ptr<ViewController>& next, bool animated);
  // Shows the top controller; direction +1 slides it in from the right, -1
  // slides the old one out to the right, 0 swaps at once.
  void showTop(int direction, bool animated);
  Rect contentFrame() const;
  // Places the title between Back and the bar's right end.
  void layoutBar();
  static constexpr float kTitleInset = 60;
  friend class ViewController;
  void refreshTitle();

  std::vector<std::shared_ptr<ViewController>> m_Stack;
  std::shared_ptr<View> m_Bar;
  std::shared_ptr<Label> m_TitleLabel;
  std::shared_ptr<Button> m_Back;
  std::shared_ptr<View> m_Shown;                    // the view of the controller on top
  std::weak_ptr<ViewController> m_ShownController;  // whose view that is
  bool m_BarHidden = false;
};

}  // namespace ov::kit
