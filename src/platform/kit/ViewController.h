#pragma once
// Controllers of a view, and a navigation controller that shows the top one
// of a stack of them under a bar (title and a back button). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace ov::kit {

class Button;
class Label;
class NavigationController;

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController() = default;
  virtual ~ViewController() = default;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The view, loaded on first ask.
  const std::shared_ptr<View>& view() {
    if (!m_View) loadView();
    return m_View;
  }
  bool isViewLoaded() const { return m_View != nullptr; }
  // Makes a plain view; subclasses make their own.
  virtual void loadView();
  const std::string& title() const { return m_Title; }
  void setTitle(std::string title);
  // The navigation controller whose stack holds this one, if any.
  NavigationController* navigationController() const { return m_Navigation; }

 protected:
  std::shared_ptr<View> m_View;

 private:
  friend class NavigationController;
  std::string m_Title;
  NavigationController* m_Navigation = nullptr;
};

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

 private:
  // Shows the top controller; direction +1 slides it in from the right, -1
  // slides the old one out to the right, 0 swaps at once.
  void showTop(int direction, bool animated);
  Rect contentFrame() const;
  friend class ViewController;
  void refreshTitle();

  std::vector<std::shared_ptr<ViewController>> m_Stack;
  std::shared_ptr<View> m_Bar;
  std::shared_ptr<Label> m_TitleLabel;
  std::shared_ptr<Button> m_Back;
  std::shared_ptr<View> m_Shown;  // the view of the controller on top
  bool m_BarHidden = false;
};

}  // namespace ov::kit
