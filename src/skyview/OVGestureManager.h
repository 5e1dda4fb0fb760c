#pragma once
// Answers the sky's double tap: the first turns the magnifier point (flag 85)
// on at the middle of the screen, 60 points up, and stops the sky's
// momentum; the next turns it off. Each plays a sound. Made by the
// supervisor at start-up; main thread.

#include "platform/foundation/NotificationCenter.h"

class OVGestureManager {
 public:
  static OVGestureManager& getObject();
  static void resetForTesting();

  OVGestureManager();
  void handleNotifications(const ov::Notification& notification);
  void ovDoubleTap();

 private:
  ov::ObserverToken m_Observer;
};
