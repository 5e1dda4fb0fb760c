#pragma once
// Controllers of a view, and a navigation controller that shows the top one
// of a stack of them under a bar (title and a back button). Main thread only.
//
// Appearance: a controller hears when its view comes onto the screen and
// when it leaves, from whoever shows it: the navigation controller (push,
// pop, pop to root, a new stack) for the controllers of its stack while it
// is itself on the screen, and the owner of a window for the controller the
// window shows (its show, dismissal and every later show). A change of the
// top controller runs, in this order: the old one's will-disappear, the new
// one's will-appear, then (after the slide, or at once without one) the old
// one's did-disappear and the new one's did-appear. A container passes its
// own steps on to the controller it shows.

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace ov::kit {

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

  // The appearance steps; `animated` tells a slide or fade from a change at
  // once. They do nothing unless a subclass makes them do something.
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}

  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  Appearance appearanceState() const { return m_Appearance; }
  // On the screen, or on its way there.
  bool isShowing() const { return m_Appearance == Appearance::Appearing || m_Appearance == Appearance::Appeared; }
  // For those that show a controller: begins its way onto the screen
  // (appearing) or off it, running the will- step, and ends it, running the
  // did- step; each passes on to the controllers it shows. A beginning that
  // would not change where the controller is going, and an end without a
  // beginning, do nothing, so no step runs twice in a row.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // Both at once.
  void appear(bool animated) {
    beginAppearanceTransition(true, animated);
    endAppearanceTransition();
  }
  void disappear(bool animated) {
    beginAppearanceTransition(false, animated);
    endAppearanceTransition();
  }

 protected:
  // The controllers whose views this one shows inside its own; they follow
  // its appearance.
  virtual std::vector<ViewController*> appearanceChildren() const { return {}; }
  std::shared_ptr<View> m_View;

 private:
  friend class NavigationController;
  std::string m_Title;
  NavigationController* m_Navigation = nullptr;
  Appearance m_Appearance = Appearance::Disappeared;
  bool m_TransitionAnimated = false;
};

}  // namespace ov::kit

// The navigation controller, for those that take it from here.
#include "platform/kit/NavigationController.h"
