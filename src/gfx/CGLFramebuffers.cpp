/*
 * Copies or clears framebuffer colour with plain GL calls. Both the blit and the clear obey the
 * scissor test, so an enabled scissor box limits what they reach.
 */
#include "gfx/CGLFramebuffers.h"

#include <GLES3/gl3.h>

void copyFramebufferColour(unsigned from, unsigned to, int w, int h) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void clearFramebufferColour(int w, int h, float red, float green, float blue, float alpha) {
  glViewport(0, 0, w, h);
  glClearColor(red, green, blue, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}
