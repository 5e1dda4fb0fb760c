#pragma once
// The test harness: a developer's switchboard present in every build. The
// supervisor makes it at every start (its test-harness slot); making it only
// registers five names and loads nothing:
//
//   "testSomethingA"      the comet at JD 2443502.5, then a sprite drawn in GL
//   "testSomethingB"      one haptic tap
//   "adjustSkyImageTool"  shows the sky-image placement tool (one panel, however often)
//   "testSomethingC"      nothing
//   "closeMiniWhatsUp"    nothing
//
// The developer rows of the Extras menu post the middle three (they are in
// the menu only when the program starts with ORVANE_DEVELOPER=1); posting a
// name works either way. The other routines are called by nothing in the
// program: they are checks a developer (or a test) runs by hand, and they
// report on stderr through the log, ready to copy. Routines that write data
// take the store they write to (OVTestStores); none reaches for the user's.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

class OVTest {
 public:
  static OVTest& getObject();
  static OVTest* existing();
  // Fills the supervisor's test-harness slot.
  static void registerWithSupervisor();
  // Tests: forgets the harness, its once-made objects and the placement tool's opener.
  static void resetForTesting();

  // Shows the sky-image placement tool (making it the first time); filled by
  // the tool's own code. Until it is, "adjustSkyImageTool" logs once.
  using Opener = std::function<void()>;
  static void setPlacementToolOpener(Opener opener);

  ~OVTest();
  OVTest(const OVTest&) = delete;
  OVTest& operator=(const OVTest&) = delete;

  void handleNotifications(const ov::Notification& notification);

  // ---- Reached from the five names
  // The comet collection's position at JD 2443502.5 (logged), then testCGTexture2D.
  void testComet();
  // Draws the sprite "VerticalImage.jpg" as a flare element at (100, 400) into
  // the current framebuffer; without a GL context it logs that and draws nothing.
  // Answers whether it drew.
  bool testCGTexture2D();
  void testHaptic();
  void testDSOSkyImageAdjustTool();

 private:
  OVTest();

  ov::ObserverToken m_Observer;
};
