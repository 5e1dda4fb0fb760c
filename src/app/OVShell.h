#pragma once
// The program shell: opens the window (or the off-screen surface), starts the
// application core and runs the main loop until the user quits or the frame
// count asked for is reached.

#include <memory>

#include "app/OVFramePacer.h"
#include "app/OVShellOptions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GLSurface.h"

class CGLTestScene;
class OVAppDelegate;

class OVShell {
 public:
  explicit OVShell(OVShellOptions options);
  ~OVShell();

  // Answers the process's exit status.
  int run();

 private:
  bool start();
  void drawFrame();
  void handleEvent(const ov::SurfaceEvent& event);
  void recordScreen();
  void finish();
  void reportDamagedSettings();

  OVShellOptions m_Options;
  std::unique_ptr<ov::GLSurface> m_Surface;
  std::unique_ptr<CGLTestScene> m_Scene;
  std::unique_ptr<OVAppDelegate> m_Delegate;
  ov::ObserverToken m_LaunchObserver;
  std::shared_ptr<ov::VirtualClock> m_FrameClock;  // headless runs: one 1/60 s step a frame
  OVFramePacer m_Pacer;
  bool m_Quit = false;
  long m_FrameCounter = 0;
};
