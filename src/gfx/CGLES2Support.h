#pragma once
// The programmable back end: a test pattern that clears the frame magenta,
// then yellow, then cyan, a hundred frames each.

#include <cstdint>

#include "gfx/CGLESProtocol.h"

class CGLES2Support : public CGLESProtocol {
 public:
  void drawInRect(ov::GLSurface* view, const CGLRect& rect) override;
  static int cycleCounter();
  static int frameCounter();
  static void resetForTesting();

 private:
  int32_t m_Uniforms[2] = {0, 0};
  uint32_t m_DefaultProgram = 0;
};
