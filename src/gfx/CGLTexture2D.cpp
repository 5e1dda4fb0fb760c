/*
 * Draws one textured quad in screen space, with several ways to place it. Sprites given by a point
 * get their matrices from spriteMatrices, which also refuses an empty window or texture, while the
 * overloads with a depth share depthDraw. drawInRect builds its own projection and leaves the
 * drawing to the base class. For many draws of one sprite, preamble sets the shared state once,
 * drawAmble runs per copy and postamble ends the run. The sprite methods change blending, depth
 * test and front face without restoring them, so later drawing must set its own.
 */
#include "gfx/CGLTexture2D.h"

#include <GLES3/gl3.h>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/MATRIX.h"
#include "platform/gl/GLSurface.h"

std::unique_ptr<CGLTexture2D> CGLTexture2D::initWithImageFile(const std::string& imageName) {
  auto sprite = makeDisplayable<CGLTexture2D>(imageName, -1, kShaderKey, 1.0);
  if (sprite) sprite->alignGeometry(0);
  return sprite;
}

std::unique_ptr<CGLTexture2D> CGLTexture2D::initWithImageFile(const std::string& imageName, uint64_t alignment,
                                                              bool mipmapped) {
  auto sprite = std::make_unique<CGLTexture2D>();
  // Both members are set before initialize, so they are already in place while it runs.
  sprite->m_Alignment = alignment;
  sprite->m_Mipmapped = mipmapped;
  if (!sprite->initialize(imageName, -1, kShaderKey, 0.0)) return nullptr;
  sprite->alignGeometry(alignment);
  return sprite;
}

// On false the matrices are not set, so callers must return without drawing. For the same size a
// sprite covers twice as many points from the corner as from the centre, because one unit is the
// whole window there and half of it here.
bool CGLTexture2D::spriteMatrices(CGLPoint point, float size, float rotation, bool fromCentre, MATRIX& modelview,
                                  MATRIX& projection) const {
  float W = 0, H = 0;
  getViewportSize(W, H);
  const CGLSize texture = getSize();
  if (W <= 0 || H <= 0 || texture.width <= 0 || texture.height <= 0) return false;
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  // The picture is sized and turned in square units and only then stretched
  // to the window's shape (x by H / W), so a turned sprite keeps its shape in
  // a window that is not square; unturned, the product is the plain
  // (tw / th x 0.1 size x H / W, 0.1 size) scale.
  MATRIX scale, rotate, aspect, translate;
  // A 200 x 100 texture at size 1 gives 0.2 x 0.1; in a 1000 x 500 window the aspect step makes
  // that 0.1 x 0.1, which is 100 x 50 points in the corner projection.
  matrixScale(scale, tw / th * 0.1f * size, 0.1f * size, 1);
  if (rotation != 0)
    matrixRotateZ(rotate, static_cast<float>(rotation / 57.29577951308232));
  else
    matrixIdentity(rotate);
  matrixScale(aspect, H / W, 1, 1);
  matrixIdentity(translate);
  if (fromCentre) {
    matrixOrtho(projection, -1, 1, -1, 1, -1, 1);
    // The centred projection is 2 units wide, hence the factor 2: 250 points right of the centre
    // in a 1000 point window is 0.5.
    translate.f[12] = static_cast<float>(2 * point.x / W);
    translate.f[13] = static_cast<float>(2 * point.y / H);
  } else {
    matrixOrtho(projection, 0, 1, 0, 1, 0, 1);
    translate.f[12] = static_cast<float>(point.x / W);
    translate.f[13] = static_cast<float>(point.y / H);
  }
  // Reading the product from the right, a vertex is scaled, turned, stretched and then moved. The
  // translation comes last so that the stretch does not shift the point.
  matrixMultiply(modelview, translate, aspect);
  matrixMultiply(modelview, modelview, rotate);
  matrixMultiply(modelview, modelview, scale);
  return true;
}

void CGLTexture2D::drawFlareAt(CGLPoint point, float size, float r, float g, float b, float a, float rotation) {
  MATRIX modelview, projection;
  if (!m_VertexArrayObject || !spriteMatrices(point, size, rotation, true, modelview, projection)) return;
  glBindVertexArray(m_VertexArrayObject);
  glUseProgram(m_ShaderHandle);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, m_TextureName);
  sendMatrices(modelview.f, projection.f);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  // The result is source + background x (1 - source), so 0.5 over 0.5 gives 0.75 and light builds
  // up without passing 1. This blend does not read source alpha, which is why the tint carries a
  // already.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glUniform4f(m_DisplayableUniformHandles.TintColor, r * a, g * a, b * a, a);
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

void CGLTexture2D::draw(CGLPoint point, float size, float r, float g, float b, float a, float rotation) {
  MATRIX modelview, projection;
  if (!m_VertexArrayObject || !spriteMatrices(point, size, rotation, false, modelview, projection)) return;
  bindForDrawing(-1);
  sendMatrices(modelview.f, projection.f);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glUniform4f(m_DisplayableUniformHandles.TintColor, r * a, g * a, b * a, a);
  glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Unbinding keeps later vertex attribute calls from changing this sprite's vertex array.
  glBindVertexArray(0);
}

// Call it on the same sprite before drawAmble, which relies on the vertex array, program and
// texture unit chosen here. Nothing in between may change them.
void CGLTexture2D::preamble() {  // offered
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  glBindVertexArray(m_VertexArrayObject);
  glUseProgram(m_ShaderHandle);
  glActiveTexture(GL_TEXTURE7);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void CGLTexture2D::drawAmble(  // offered
    CGLPoint point, float size, float r, float g, float b, float a, float rotation) {
  MATRIX modelview, projection;
  if (!m_VertexArrayObject || !spriteMatrices(point, size, rotation, false, modelview, projection)) return;
  // The texture goes to whichever unit is active, which is unit 7 after preamble.
  glBindTexture(GL_TEXTURE_2D, m_TextureName);
  sendMatrices(modelview.f, projection.f);
  glUniform4f(m_DisplayableUniformHandles.TintColor, r * a, g * a, b * a, a);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Ends the run by releasing the vertex array only; blending stays on and the depth test off.
void CGLTexture2D::postamble() { glBindVertexArray(0); }  // offered

void CGLTexture2D::depthDraw(double angle, double scale, bool depthTest, double W, double H, double zFar, double x,
                             double y, double z) {
  const CGLSize texture = getSize();
  if (!m_VertexArrayObject || W <= 0 || H <= 0 || texture.width <= 0 || texture.height <= 0) return;
  const double tw = texture.width, th = texture.height;
  // Screen size and position are expressed in texture sizes: with W 1000 and a texture 200 wide,
  // the screen is 5 units across and x = 400 becomes 2.
  const double a = static_cast<float>(W / tw), b = static_cast<float>(H / th);
  bindScreenSpace(a, b, zFar, x / tw, y / th, z, angle, scale);
  glFrontFace(GL_CW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glUniform4f(m_DisplayableUniformHandles.TintColor, m_MainIntensity * m_Red, m_MainIntensity * m_Green,
              m_MainIntensity * m_Blue, m_Alpha);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

// W and H come from getViewportSize, so screenX and screenY must be in the same units.
void CGLTexture2D::draw(double angle, double scale, bool depthTest, const MATRIXD&, double screenX, double screenY,
                        double screenZ) {
  float W = 0, H = 0;
  getViewportSize(W, H);
  depthDraw(angle, scale, depthTest, W, H, 1, screenX, screenY, screenZ);
}

// Measures against the drawable size in pixels and passes a far value of 28000 where draw passes
// 1.
void CGLTexture2D::drawTest(double angle, double scale, bool depthTest, const MATRIXD&, double screenX,  // offered
                            double screenY, double screenZ) {
  int W = 0, H = 0;
  ov::GLSurface::drawableSize(W, H);
  depthDraw(angle, scale, depthTest, W, H, 28000, screenX, screenY, screenZ);
}

void CGLTexture2D::drawInRect(const CGLRect& rect) {
  int W = 0, H = 0;
  ov::GLSurface::drawableSize(W, H);
  // In split view only the left half of the drawable is used.
  if (OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) W /= 2;
  if (W <= 0 || H <= 0 || rect.width <= 0 || rect.height <= 0) return;
  glViewport(0, 0, W, H);
  MATRIXD projection, modelview;
  // One unit is the size of the rectangle. In a 1000 x 500 drawable, a 200 x 100 rectangle at
  // (100, 50) gives a 5 x 5 projection and an offset of (0.5, 3.5); y is turned over because GL
  // counts from the bottom.
  matrixOrthoD(projection, 0, W / rect.width, 0, H / rect.height, -100, 100);
  matrixIdentityD(modelview);
  modelview.f[12] = static_cast<float>(rect.x / rect.width);
  modelview.f[13] = static_cast<float>((H - (rect.y + rect.height)) / rect.height);
  modelview.f[14] = 0.01f;
  CGLDisplayable::draw(modelview, projection, -1);
}
