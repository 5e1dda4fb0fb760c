/*
 * Loads a plain view on demand and carries each appearance change as a begin/end pair, running the
 * controller's own hook before passing the step to its children.
 */
#include "platform/kit/ViewController.h"

#include "platform/kit/NavigationController.h"

namespace ov::kit {

void ViewController::loadView() { m_View = View::make(); }

void ViewController::setTitle(std::string title) {
  m_Title = std::move(title);
  if (m_Navigation) m_Navigation->refreshTitle();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Only a change of direction passes: a controller still Disappearing can be turned back to
  // Appearing, while one already Appeared returns before its children are touched.
  if (appearing ? isShowing() : !isShowing()) return;
  m_Appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
  // Kept because the end step takes no argument, yet its hook needs the flag.
  m_TransitionAnimated = animated;
  if (appearing)
    viewWillAppear(animated);
  else
    viewWillDisappear(animated);
  for (ViewController* child : appearanceChildren())
    if (child) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  if (m_Appearance == Appearance::Appearing) {
    m_Appearance = Appearance::Appeared;
    viewDidAppear(m_TransitionAnimated);
  } else if (m_Appearance == Appearance::Disappearing) {
    m_Appearance = Appearance::Disappeared;
    viewDidDisappear(m_TransitionAnimated);
  } else {
    return;
  }
  for (ViewController* child : appearanceChildren())
    if (child) child->endAppearanceTransition();
}

}  // namespace ov::kit
