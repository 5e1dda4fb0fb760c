#pragma once
// Shows the splash (OVSplashViewController) in the root controller's view
// before any manager exists, and fades it out once the sky is ready; faded,
// the splash leaves the screen. Main thread only.

#include <memory>

#include "ui/OVSplashViewController.h"

class OVSplashManager {
 public:
  static OVSplashManager& getObject();
  static void resetForTesting();

  // Makes the splash for the device, adds it centred in the view, in front.
  void showSplashIn(const std::shared_ptr<ov::kit::View>& view);
  void fadeIn(double seconds);
  // Fades the splash out; once faded it leaves the view tree and the manager
  // lets it go (controller() is empty from then on).
  void fadeOut(double seconds);
  const std::shared_ptr<OVSplashViewController>& controller() const { return m_SplashViewController; }

 private:
  std::shared_ptr<OVSplashViewController> m_SplashViewController;
};
