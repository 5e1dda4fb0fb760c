/*
 * Keeps a framebuffer's picture by blitting it into a private texture. keep() makes the texture
 * and its framebuffer on first use or when the size changes, and otherwise reuses them, so a
 * repeated call costs only the copy.
 */
#include "gfx/CGLKeptPicture.h"

#include <GLES3/gl3.h>

#include "gfx/CGLFramebuffers.h"

bool CGLKeptPicture::keep(unsigned source, int w, int h) {
  if (!m_Framebuffer || w != m_Width || h != m_Height) {
    drop();
    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    // This storage is immutable and cannot be resized, which is why another size goes through
    // drop() and a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    // Drawn one to one (an interface's parts over a kept sky): texel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
    m_Width = w;
    m_Height = h;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Also clears the size and the valid flag, so the next keep() starts from nothing.
      drop();
      return false;
    }
  }
  copyFramebufferColour(source, m_Framebuffer, w, h);
  m_Valid = true;
  return true;
}

void CGLKeptPicture::drop() {
  if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
  if (m_Texture) glDeleteTextures(1, &m_Texture);
  m_Framebuffer = m_Texture = 0;
  m_Width = m_Height = 0;
  m_Valid = false;
}
