/*
 * Builds an off-screen target and draws it as a textured quad through CGLDisplayable. init() makes
 * the framebuffer, colour texture and depth buffer together, and they must exist before
 * drawIntoPreamble() can bind them and send later drawing into the target. After that, draw() or
 * drawToScreen() hands the colour texture to the base class. Drawing into the target leaves its
 * framebuffer and viewport set, so the caller rebinds its own framebuffer before showing the
 * result.
 */
#include "gfx/CGLFrameBufferObject.h"

#include <GLES3/gl3.h>

#include "gfx/CGLTexture2D.h"
#include "platform/foundation/Log.h"
#include "platform/gl/GLSurface.h"

CGLFrameBufferObject::~CGLFrameBufferObject() { deleteTarget(); }

// Zeroing the names makes a second call do nothing, so both init() and the destructor may call it.
// The GL context that made the names has to be current.
void CGLFrameBufferObject::deleteTarget() {
  if (m_FBOHandle) glDeleteFramebuffers(1, &m_FBOHandle);
  if (m_FBOTextureName) glDeleteTextures(1, &m_FBOTextureName);
  if (m_DepthBuffer) glDeleteRenderbuffers(1, &m_DepthBuffer);
  m_FBOHandle = m_FBOTextureName = m_DepthBuffer = 0;
}

std::unique_ptr<CGLFrameBufferObject> CGLFrameBufferObject::init(unsigned unused, const std::string& shaderKey,
                                                                 float width, float height) {
  auto target = std::make_unique<CGLFrameBufferObject>();
  // The base part is set up first; if that fails, no GL target is made and the result is nullptr
  // without a message from here.
  if (!target->initialize("", -1, shaderKey, 0)) return nullptr;
  if (!target->init(unused, width, height)) {
    OV_LOG_ERROR("framebuffer %.0f x %.0f is not complete", width, height);
    return nullptr;
  }
  return target;
}

bool CGLFrameBufferObject::init(unsigned, float width, float height) {
  // A repeated init() frees the earlier target first, otherwise its three GL names would be lost.
  deleteTarget();
  m_Red = m_Green = m_Blue = 1;
  m_FBOwidth = width;
  m_FBOheight = height;
  const GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
  glGenFramebuffers(1, &m_FBOHandle);
  glGenTextures(1, &m_FBOTextureName);
  glGenRenderbuffers(1, &m_DepthBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_FBOHandle);
  glBindTexture(GL_TEXTURE_2D, m_FBOTextureName);
  // With a width or height that truncates to 0, no storage is allocated here or for the depth
  // buffer. The framebuffer is then incomplete and the check at the end answers false.
  if (w > 0 && h > 0) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level, and GL's default minifying filter expects mipmaps, so without
  // this setting it could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_FBOTextureName, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
  if (w > 0 && h > 0) glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
  glBindTexture(GL_TEXTURE_2D, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void CGLFrameBufferObject::drawIntoPreamble(int, int frameBuffer, bool clearBackground) {
  m_MainIntensity = m_MaxIntensity = 1;
  show();
  OV_ASSERT(frameBuffer < 0);
  glBindFramebuffer(GL_FRAMEBUFFER, m_FBOHandle);
  // The viewport covers the target and stays that way after the call; whoever draws to another
  // surface next must set its own.
  glViewport(0, 0, static_cast<GLsizei>(m_FBOwidth), static_cast<GLsizei>(m_FBOheight));
  if (clearBackground) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

void CGLFrameBufferObject::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  // The colour texture is named explicitly, so a texture name stored by setOverlay() is not what
  // this call passes on.
  CGLDisplayable::draw(modelview, projection, static_cast<int32_t>(m_FBOTextureName));
}

void CGLFrameBufferObject::drawToScreen(const CGLRect& rect) {
  int W = 0, H = 0;
  ov::GLSurface::drawableSize(W, H);
  if (W <= 0 || H <= 0 || rect.width <= 0 || rect.height <= 0) return;
  glViewport(0, 0, W, H);
  // The projection is measured in units of the rectangle: one unit spans rect.width pixels across
  // and rect.height up. With W = 800 and a width of 200, sx is 4, so the drawable is 4 units wide.
  const float sx = static_cast<float>(W / rect.width), sy = static_cast<float>(H / rect.height);
  MATRIXD projection, modelview;
  matrixOrthoD(projection, 0, sx, 0, sy, -100, 100);
  matrixIdentityD(modelview);
  modelview.f[12] = sx * (rect.x / W);
  // Turns the top-left origin of the rectangle into GL's lower-left one. With H = 600, rect.y = 0
  // and a height of 150, sy is 4 and the offset is 4 * 450 / 600 = 3, the topmost of four units.
  modelview.f[13] = sy * ((H - (rect.y + rect.height)) / H);
  modelview.f[14] = 0.009999999776482582;
  draw(modelview, projection);
}

void CGLFrameBufferObject::setOverlay(const ov::TextureInfo& overlay) {  // offered
  m_OverlayImage = overlay;
  m_TextureName = overlay.name;
}

void CGLFrameBufferObject::drawIntoFBOTest(const MATRIXD& modelview, const MATRIXD& projection) {  // offered
  CGLDisplayable::draw(modelview, projection, -1);
}

// Clears the target to a fixed colour with zero alpha and draws the quad with texture argument -1,
// in a space running from -1 to 1 across and 0 to 1 up. The target stays bound afterwards.
void CGLFrameBufferObject::drawIntoFBOTest() {  // offered
  m_MainIntensity = m_MaxIntensity = 1;
  show();
  glUseProgram(m_ShaderHandle);
  glBindFramebuffer(GL_FRAMEBUFFER, m_FBOHandle);
  glViewport(0, 0, static_cast<GLsizei>(m_FBOwidth), static_cast<GLsizei>(m_FBOheight));
  glClearColor(0.3f, 0, 0.4f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  MATRIXD projection, modelview;
  matrixOrthoD(projection, -1, 1, 0, 1, -100, 100);
  matrixIdentityD(modelview);
  CGLDisplayable::draw(modelview, projection, -1);
}
