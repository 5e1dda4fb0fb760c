// offered file: a test pattern for bringing up a new GL surface; the program never draws it.
#include "gfx/CGLES2Support.h"

#include <GLES3/gl3.h>

#include "platform/foundation/Log.h"

namespace {
int s_Cycle = 0;
int s_Frame = 0;
float s_Colour[3] = {1, 0, 1};
}  // namespace

int CGLES2Support::cycleCounter() { return s_Cycle; }
int CGLES2Support::frameCounter() { return s_Frame; }

void CGLES2Support::resetForTesting() {
  s_Cycle = s_Frame = 0;
  s_Colour[0] = 1;
  s_Colour[1] = 0;
  s_Colour[2] = 1;
}

void CGLES2Support::drawInRect(ov::GLSurface*, const CGLRect&) {
  const int c = s_Cycle;
  if (c % 100 == 0) OV_LOG_INFO("glkView: frame=%d", s_Frame);
  ++s_Frame;
  if (c < 100) {
    s_Colour[0] = 1, s_Colour[1] = 0, s_Colour[2] = 1;
  } else if (c < 200) {
    s_Colour[0] = 1, s_Colour[1] = 1, s_Colour[2] = 0;
  } else if (c < 300) {
    s_Colour[0] = 0, s_Colour[1] = 1, s_Colour[2] = 1;
  } else {
    s_Cycle = 0;  // keeps the colour set last
  }
  glClearColor(s_Colour[0], s_Colour[1], s_Colour[2], 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ++s_Cycle;
}
