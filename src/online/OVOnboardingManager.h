#pragma once
// Builds the sample onboarding (the help topic "onboardingTest", and the
// Quick Tour of Extras): a photo page and a page with a video, cross-fading
// as they move, with Cancel and Replay; "showOnboarding", which the display
// manager hands to showView, shows it. Main thread only.

#include <memory>
#include <string>

#include "online/OnboardingViewController.h"

namespace ov::kit {
class NavigationController;
class View;
}  // namespace ov::kit

class OVOnboardingManager {
 public:
  static constexpr double kFadeDuration = 0.25;
  static constexpr double kCancelDuration = 0.3;

  // With `create` the manager is made on first use; without, the one made
  // before or none.
  static OVOnboardingManager* getObject(bool create);
  static void resetForTesting();
  // Fills the display manager's onboarding slot ("showOnboarding").
  static void registerSlots();

  // Builds the sample (replacing the pager built before) and posts "showOnboarding".
  void testWithVideoInsert();
  // Builds the sample tour (a photo page and a video page, with Cancel and
  // Replay), replacing the pager built before.
  void buildSample();
  // A pager over the background video with two photo pages (nothing calls it).
  void testWithVideoBackground();
  // Layout class 3: the pager pushed on the navigation controller, bar
  // shown; otherwise its view added to `view`, fading in. With no pager
  // built, or the one built shown before and closed since, the sample tour
  // is built first, so Extras > Quick Tour shows it every time.
  void showView(const std::shared_ptr<ov::kit::View>& view, ov::kit::NavigationController* nav);
  // The Cancel handlers: the pager leaves (popped when it was pushed).
  void handleOnboardingCompletion();
  void handleOnboardingVideoReplay();

  const std::shared_ptr<OnboardingViewController>& onboardingVC() const { return m_OnboardingVC; }
  // The resource file URL of a sample video (its still stands beside it).
  static std::string videoURL(const std::string& name);

 private:
  void dismiss(const std::shared_ptr<OnboardingViewController>& pager);

  // Whether the pager is pushed or in a view now.
  bool isShowing() const;

  std::shared_ptr<OnboardingViewController> m_OnboardingVC;
  bool m_Shown = false;  // the pager built last has been shown
};
