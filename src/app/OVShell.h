#pragma once
// The program shell: opens the window (or the off-screen surface), starts the
// application core and runs the main loop until the user quits or the frame
// count asked for is reached.

#include <memory>

#include "app/OVShellOptions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GLSurface.h"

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

  OVShellOptions m_Options;
  std::unique_ptr<ov::GLSurface> m_Surface;
  ov::ObserverToken m_Observer;
  bool m_Quit = false;
  long m_FrameCounter = 0;
};
