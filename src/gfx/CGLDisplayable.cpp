/*
 * Builds, updates and draws one textured quad with its own vertex array, buffer and program.
 * initialize must succeed first: it picks the texture, finds the program and its uniforms, and
 * records the vertex layout. Corner changes go through m_SquareVertexData into the buffer and,
 * when a cover exists, into a second buffer holding just the cells with something to show. A draw
 * binds the program before it sends matrices and tint, then chooses the strip or the cover. Fade
 * timers change the stored colour between draws.
 */
#include "gfx/CGLDisplayable.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLSurface.h"

namespace {

// Corners run lower left, upper left, lower right, upper right, the order that the triangle strip,
// setCornerDataOnly and buildCover share. v is 1 at y = -1, so texture row 0 lies along the upper
// edge.
const float kCreationVertices[32] = {
    -1, -1, 10, 0, 0, -1, 0, 1,  //
    -1, 1,  10, 0, 0, -1, 0, 0,  //
    1,  -1, 10, 0, 0, -1, 1, 1,  //
    1,  1,  10, 0, 0, -1, 1, 0,  //
};

}  // namespace

CGLDisplayable::CGLDisplayable() : m_Self(std::make_shared<CGLDisplayable*>(this)) {}

CGLDisplayable::~CGLDisplayable() {
  m_Self.reset();
  if (m_FadeTimer) m_FadeTimer->invalidate();
  if (m_TextureInfo && m_TextureInfo->name) glDeleteTextures(1, &m_TextureInfo->name);
  if (m_VertexBufferObject) glDeleteBuffers(1, &m_VertexBufferObject);
  if (m_VertexArrayObject) glDeleteVertexArrays(1, &m_VertexArrayObject);
  if (m_CoverBuffer) glDeleteBuffers(1, &m_CoverBuffer);
  if (m_CoverArray) glDeleteVertexArrays(1, &m_CoverArray);
}

std::unique_ptr<CGLDisplayable> CGLDisplayable::initWithImageName(const std::string& imageName,  // offered
                                                                  const std::string& keyName, double colorLevel) {
  // The 0 counts only when the image name is empty; it then becomes the texture number and no
  // fallback is loaded.
  return makeDisplayable<CGLDisplayable>(imageName, 0, keyName, colorLevel);
}

std::unique_ptr<CGLDisplayable> CGLDisplayable::initWithImageID(  // offered
    int32_t textureID, const std::string& keyName, double colorLevel) {
  return makeDisplayable<CGLDisplayable>("", textureID, keyName, colorLevel);
}

std::unique_ptr<CGLDisplayable> CGLDisplayable::initWithImageName(const std::string& imageName,
                                                                  int32_t textureID,  // offered
                                                                  const std::string& keyName, double colorLevel) {
  return makeDisplayable<CGLDisplayable>(imageName, textureID, keyName, colorLevel);
}

std::unique_ptr<CGLDisplayable> CGLDisplayable::initWithKey(const std::string& keyName, double colorLevel) {  // offered
  return makeDisplayable<CGLDisplayable>("", -1, keyName, colorLevel);
}

bool CGLDisplayable::initialize(const std::string& imageName, int32_t textureID, const std::string& keyName,
                                double colorLevel) {
  // A name wins over a number, and only a negative number brings in the fallback image. A failed
  // load does not stop the set-up; a missing program does.
  if (!imageName.empty())
    m_TextureName = loadTexture(imageName, 7);
  else if (textureID < 0)
    m_TextureName = loadTexture(kFallbackImage, 7);
  else
    m_TextureName = static_cast<uint32_t>(textureID);

  m_KeyName = keyName.empty() ? "defaultShader" : keyName;
  const float c = static_cast<float>(colorLevel);
  m_Red = m_Green = m_Blue = m_Alpha = c;
  m_MaxIntensity = m_MainIntensity = m_ZoomIntensity = 1;
  m_VisibilityState = kFullIntensity;
  m_Blend = true;
  m_SourceBlend = GL_ONE;
  // The source is added and the destination dimmed by the source colour, so black texels change
  // nothing and sums stay within 1: 0.5 drawn over 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
  m_DestBlend = GL_ONE_MINUS_SRC_COLOR;
  std::memcpy(m_SquareVertexData, kCreationVertices, sizeof m_SquareVertexData);
  m_UseStaticGeometry = false;

  m_Shader = CGLShaderManager::getObject(true)->getShader(m_KeyName, true);
  m_ShaderHandle = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (!m_ShaderHandle) {
    OV_LOG_ERROR("quad: no shader program for the key \"%s\"", m_KeyName.c_str());
    return false;
  }
  // The glUniform calls below act on the program in use, so it has to be bound before them.
  glUseProgram(m_ShaderHandle);
  m_DisplayableUniformHandles.Modelview = glGetUniformLocation(m_ShaderHandle, "Modelview");
  m_DisplayableUniformHandles.Projection = glGetUniformLocation(m_ShaderHandle, "Projection");
  m_DisplayableUniformHandles.Texture = glGetUniformLocation(m_ShaderHandle, "uTexture");
  m_DisplayableUniformHandles.TintColor = glGetUniformLocation(m_ShaderHandle, "TintColor");

  if (!m_VertexArrayObject) glGenVertexArrays(1, &m_VertexArrayObject);
  glBindVertexArray(m_VertexArrayObject);
  glEnableVertexAttribArray(0);
  if (!m_VertexBufferObject) glGenBuffers(1, &m_VertexBufferObject);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind has to
  // come before both pointers.
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  glBufferData(GL_ARRAY_BUFFER, sizeof m_SquareVertexData, m_SquareVertexData, GL_DYNAMIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
  glUniform4f(m_DisplayableUniformHandles.TintColor, m_Red, m_Green, m_Blue, m_Alpha);
  glEnableVertexAttribArray(3);
  // Byte 24 skips six floats, the position and the normal; the normal is fed to no attribute.
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
  // The sampler stays on unit 7 from here on, which is why bindForDrawing puts the texture on that
  // unit.
  glUniform1i(m_DisplayableUniformHandles.Texture, 7);
  glActiveTexture(GL_TEXTURE7);
  glBindVertexArray(0);
  return true;
}

void CGLDisplayable::uploadVertexData() {
  // The GPU may still read the buffer for an earlier draw: wait for it.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The flush bit sends the fence to the GPU; without it this unlimited wait might never end.
  // Every corner change pays for this stall.
  if (fence) {
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(fence);
  }
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  glBufferData(GL_ARRAY_BUFFER, sizeof m_SquareVertexData, m_SquareVertexData, GL_DYNAMIC_DRAW);
  // The cover's positions are derived from the corners, so they would stay at the old place if not
  // rebuilt here.
  if (m_CoverCells > 0) buildCover();
}

bool CGLDisplayable::drawOnlyWhereLit(int cells) {
  // The size comes from m_TextureInfo, so the texture has to be one the quad loaded and still the
  // one it draws. A texture given by number is refused.
  if (cells <= 0 || !m_TextureInfo || !m_TextureInfo->name || m_TextureInfo->name != m_TextureName) return false;
  const int w = m_TextureInfo->width, h = m_TextureInfo->height;
  if (w <= 0 || h <= 0) return false;
  // The texture's texels, read through a framebuffer (row 0 at t = 0).
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_TextureName, 0);
  std::vector<uint8_t> texels;
  // If the texture cannot be a colour attachment, texels stays empty and the method returns false
  // once the caller's framebuffer is bound again.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    texels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    // The vector has room for rows of exactly 4 * w bytes. An alignment of 8 would pad rows of odd
    // width and write past its end, so 1 is set for the read and the old value put back.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  if (texels.empty()) return false;

  // A sample in cell [i/n, (i+1)/n) filters texels floor(u w - 1/2) and the
  // next: from i w / n - 1 to (i + 1) w / n, clamped at the edges.
  const int n = cells;
  m_CoverLit.assign(static_cast<size_t>(n) * n, 0);
  for (int j = 0; j < n; ++j) {
    // With h = 256, n = 8 and j = 2 the cell spans texels 64 to 95, and this gives 63 to 96. The
    // upper bound is rounded up, so a cell count that does not divide the height still reaches far
    // enough.
    const int y0 = std::max(0, j * h / n - 1), y1 = std::min(h - 1, ((j + 1) * h + n - 1) / n);
    for (int i = 0; i < n; ++i) {
      const int x0 = std::max(0, i * w / n - 1), x1 = std::min(w - 1, ((i + 1) * w + n - 1) / n);
      // A texel leaves what lies below only when all of it is zero: no alpha
      // (blended by alpha) and no colour (added by colour).
      bool lit = false;
      for (int y = y0; y <= y1 && !lit; ++y)
        for (int x = x0; x <= x1 && !lit; ++x) {
          const uint8_t* t = &texels[(static_cast<size_t>(y) * w + x) * 4];
          lit = (t[0] | t[1] | t[2] | t[3]) != 0;
        }
      m_CoverLit[static_cast<size_t>(j) * n + i] = lit;
    }
  }
  // Set before buildCover, which reads it; from here on uploadVertexData also rebuilds the cover.
  m_CoverCells = n;
  // Made once and kept: a further call with another cell count only refills the buffer, and the
  // recorded pointers stay good because the buffer name does not change.
  if (!m_CoverArray) {
    glGenVertexArrays(1, &m_CoverArray);
    glGenBuffers(1, &m_CoverBuffer);
    glBindVertexArray(m_CoverArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_CoverBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
    glBindVertexArray(0);
  }
  buildCover();
  return true;
}

// Turns the lit cells into triangles placed on the quad's current corners. It needs m_CoverCells
// above zero and m_CoverLit filled for that count, and it makes no new read of the texture.
void CGLDisplayable::buildCover() {
  // The quad's strip is the triangles (ll, ul, lr) and (ul, lr, ur) at
  // texture coordinates (0, 1), (0, 0), (1, 1), (1, 0): the first holds
  // u <= v, the second u >= v. On each, a point's place is the affine map of
  // its texture coordinates; grid points on the diagonal are the same on both.
  const float* q = m_SquareVertexData;
  const float kUV[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i)
    if (q[8 * i + 6] != kUV[i][0] || q[8 * i + 7] != kUV[i][1]) {
      // -1 is kept apart from 0: draw() takes -1 as "use the strip" and 0 as "nothing is lit, draw
      // nothing".
      m_CoverVertices = -1;  // other texture coordinates: the whole quad
      return;
    }
  const int n = m_CoverCells;
  auto corner = [&](int k, int c) { return q[8 * k + c]; };
  // Maps grid point (a, b) to a position on the chosen triangle. With the creation corners and n =
  // 4, point (1, 3) has u = 0.25 and v = 0.75 on the first triangle: x = -1 + 0.25 * 2 = -0.5 and
  // y = 1 + 0.75 * -2 = -0.5.
  auto place = [&](int a, int b, bool first, float out[3]) {
    const float u = static_cast<float>(a) / n, v = static_cast<float>(b) / n;
    for (int c = 0; c < 3; ++c) {
      // Diagonal points use one formula whichever triangle asks, and the four corners return the
      // stored values unchanged. Rounding therefore cannot open a gap along the diagonal or shift
      // a corner.
      if (a == b)
        out[c] = a == 0 ? corner(1, c) : a == n ? corner(2, c) : corner(1, c) + u * (corner(2, c) - corner(1, c));
      else if (first)
        out[c] = a == 0 && b == n
                     ? corner(0, c)
                     : corner(1, c) + u * (corner(2, c) - corner(0, c)) + v * (corner(0, c) - corner(1, c));
      else
        out[c] = a == n && b == 0
                     ? corner(3, c)
                     : corner(1, c) + u * (corner(3, c) - corner(1, c)) + v * (corner(2, c) - corner(3, c));
    }
  };
  std::vector<float> data;
  auto put = [&](int a, int b, bool first) {
    float p[3];
    place(a, b, first, p);
    const float vertex[8] = {p[0], p[1], p[2], 0, 0, -1, static_cast<float>(a) / n, static_cast<float>(b) / n};
    data.insert(data.end(), vertex, vertex + 8);
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Columns i run along u and rows j along v, the order in which m_CoverLit was filled.
      if (!m_CoverLit[static_cast<size_t>(j) * n + i]) continue;
      if (i == j) {  // split on the diagonal: (u <= v) on the first, the rest on the second
        put(i, j, true), put(i + 1, j + 1, true), put(i, j + 1, true);
        put(i, j, false), put(i + 1, j, false), put(i + 1, j + 1, false);
      } else {
        // Off the diagonal a cell lies wholly on one triangle. Cell i = 2, j = 3 has corners with
        // a of 2 or 3 and b of 3 or 4, so u <= v holds at all four.
        const bool first = i < j;
        put(i, j, first), put(i + 1, j, first), put(i + 1, j + 1, first);
        put(i, j, first), put(i + 1, j + 1, first), put(i, j + 1, first);
      }
    }
  // Each lit cell adds six vertices of eight floats, and coverShare relies on that six.
  m_CoverVertices = static_cast<int32_t>(data.size() / 8);
  glBindBuffer(GL_ARRAY_BUFFER, m_CoverBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
}

double CGLDisplayable::coverShare() const {  // offered
  if (m_CoverCells <= 0 || m_CoverVertices < 0) return 1;
  // With 8 cells a side and 96 vertices this is 96 / 6 = 16 lit cells of 64, a share of 0.25.
  return static_cast<double>(m_CoverVertices) / 6 / (static_cast<double>(m_CoverCells) * m_CoverCells);
}

void CGLDisplayable::setCornerDataOnly(const double* corners) { setCornerDataOnly(corners, nullptr); }

// Takes four corners of x, y, z in strip order and, unless uv is null, four u, v pairs. A null uv
// keeps the stored texture coordinates, and the normals are not touched.
void CGLDisplayable::setCornerDataOnly(const double* corners, const double* uv) {
  OV_ASSERT(corners);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) m_SquareVertexData[8 * i + k] = static_cast<float>(corners[3 * i + k]);
    // Coordinates other than the creation ones make buildCover give up the cover until they are
    // set back.
    if (uv) {
      m_SquareVertexData[8 * i + 6] = static_cast<float>(uv[2 * i]);
      m_SquareVertexData[8 * i + 7] = static_cast<float>(uv[2 * i + 1]);
    }
  }
  uploadVertexData();
}

// Places a unit square around the origin: index 0 centres it, 2 spans -1 to 0 on both axes, and 3
// or an index above 5 spans 0 to 1. The first corner has the larger y, so with the creation
// texture coordinates v grows with y here. The colour is reset to white as well.
void CGLDisplayable::alignGeometry(uint64_t index) {
  static const double offsets[6][2] = {{-0.5, -0.5}, {0, -1}, {-1, -1}, {0, 0}, {-1, 0}, {-1, -0.5}};
  const double xo = index <= 5 ? offsets[index][0] : 0, yo = index <= 5 ? offsets[index][1] : 0;
  const double corners[12] = {xo, yo + 1, 0, xo, yo, 0, xo + 1, yo + 1, 0, xo + 1, yo, 0};
  setCornerDataOnly(corners);
  setColor(1, 1, 1, 1);
}

void CGLDisplayable::setColor(float red, float green, float blue, float alpha) {
  m_Red = red;
  m_Green = green;
  m_Blue = blue;
  m_Alpha = alpha;
}

void CGLDisplayable::getColor(float rgba[4]) const {  // offered
  rgba[0] = m_Red;
  rgba[1] = m_Green;
  rgba[2] = m_Blue;
  rgba[3] = m_Alpha;
}

void CGLDisplayable::setBlend(bool blend, uint32_t sourceBlend, uint32_t destBlend) {
  m_Blend = blend;
  m_SourceBlend = sourceBlend;
  m_DestBlend = destBlend;
}

void CGLDisplayable::startFadeTimer(bool in) {  // offered
  std::weak_ptr<CGLDisplayable*> self = m_Self;
  m_FadeTimer = ov::RunLoop::main().scheduleTimer(0.05, true, [self, in](ov::Timer& timer) {
    // The lock fails once the destructor has dropped m_Self, so a late tick ends its timer and
    // does not touch the quad.
    auto alive = self.lock();
    if (!alive) {
      timer.invalidate();
      return;
    }
    if (in)
      (*alive)->fadeIn(timer);
    else
      (*alive)->fadeOut(timer);
  });
}

void CGLDisplayable::fade(int type) {  // offered
  // The starting alpha is set before the timer, since each tick steps on from the stored value.
  if (type == 1) {
    m_Alpha = 1;
    startFadeTimer(false);
  } else if (type == 2) {
    m_Alpha = 0;
    startFadeTimer(true);
  }
}

// One tick: red, green and blue take the alpha from before the step, replacing any tint set
// earlier, then alpha rises by 0.2. Starting at 0, the fifth tick reaches 1 and stops the timer.
void CGLDisplayable::fadeIn(ov::Timer& timer) {  // offered
  m_VisibilityState = kFadingIn;
  const float a = m_Alpha;
  setColor(a, a, a, a);
  m_Alpha = static_cast<float>(static_cast<double>(m_Alpha) + 0.2);
  if (m_Alpha >= 1) {
    timer.invalidate();
    m_VisibilityState = kFullIntensity;
    m_Alpha = 1;
  }
}

// Mirrors fadeIn in steps of 0.05, so a fade from 1 takes about twenty ticks. The step that goes
// below zero is clamped to 0 and marks the quad hidden.
void CGLDisplayable::fadeOut(ov::Timer& timer) {  // offered
  m_VisibilityState = kFadingOut;
  const float a = m_Alpha;
  setColor(a, a, a, a);
  m_Alpha = static_cast<float>(static_cast<double>(m_Alpha) - 0.05);
  if (m_Alpha < 0) {
    timer.invalidate();
    m_VisibilityState = kHidden;
    m_Alpha = 0;
  }
}

void CGLDisplayable::getTintColor(float rgba[4]) const {
  float i = m_ZoomIntensity * m_MainIntensity * m_MaxIntensity;
  // The cap is on the product, not on each factor: 2 * 0.25 * 1 still gives 0.5, while 2 * 0.8 * 1
  // is cut to 1. Intensities thus dim the colour but cannot raise it above what was set.
  if (i >= 1) i = 1;
  rgba[0] = m_Red * i;
  rgba[1] = m_Green * i;
  rgba[2] = m_Blue * i;
  rgba[3] = m_Alpha;
}

void CGLDisplayable::bindForDrawing(int32_t textureName) {
  glBindVertexArray(m_VertexArrayObject);
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBufferObject);
  // Needed before sendMatrices and the tint, whose uniforms go to the program in use.
  glUseProgram(m_ShaderHandle);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, textureName < 0 ? m_TextureName : static_cast<GLuint>(textureName));
}

void CGLDisplayable::sendMatrices(const float* modelview, const float* projection) {
  glUniformMatrix4fv(m_DisplayableUniformHandles.Modelview, 1, GL_FALSE, modelview);
  glUniformMatrix4fv(m_DisplayableUniformHandles.Projection, 1, GL_FALSE, projection);
}

// The visibility state is not looked at here, so hide() alone does not stop a draw.
void CGLDisplayable::draw(const MATRIXD& modelview, const MATRIXD& projection, int32_t textureName) {
  // No vertex array exists until initialize has found a program, so an unprepared quad draws
  // nothing.
  if (!m_VertexArrayObject) return;
  bindForDrawing(textureName);
  // Callers work in doubles; precision is given up only here, after their matrix products are
  // finished.
  MATRIX mv, p;
  matrixFromD(mv, modelview);
  matrixFromD(p, projection);
  sendMatrices(mv.f, p.f);
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  if (m_Blend) {
    glEnable(GL_BLEND);
    glBlendFunc(m_SourceBlend, m_DestBlend);
  }
  float tint[4];
  getTintColor(tint);
  glUniform4fv(m_DisplayableUniformHandles.TintColor, 1, tint);
  glDisable(GL_DEPTH_TEST);
  // The lit cells were read from the quad's own texture, so another texture gets the whole strip.
  if (m_CoverCells > 0 && m_CoverVertices >= 0 && textureName < 0) {
    // Swapping the vertex array leaves the program, its uniforms and the bound texture as they
    // are.
    glBindVertexArray(m_CoverArray);
    if (m_CoverVertices > 0) glDrawArrays(GL_TRIANGLES, 0, m_CoverVertices);
  } else {
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  glBindVertexArray(0);
}

void CGLDisplayable::bindScreenSpace(double width, double height, double zFar, double x, double y, double z,
                                     double angle, double scale) {
  MATRIXD projection, translate, rotate, scaling, modelview;
  matrixOrthoD(projection, 0, width, height, 0, 0.001, zFar);
  matrixIdentityD(translate);
  translate.f[12] = x;
  translate.f[13] = y;
  translate.f[14] = z;
  matrixRotateZD(rotate, angle);
  matrixScaleD(scaling, scale, scale, scale);
  matrixMultiplyD(modelview, translate, rotate);
  // The output is also the left operand, so matrixMultiplyD has to allow that.
  matrixMultiplyD(modelview, modelview, scaling);
  bindForDrawing(-1);
  MATRIX mv, p;
  matrixFromD(mv, modelview);
  matrixFromD(p, projection);
  sendMatrices(mv.f, p.f);
}

void CGLDisplayable::draw(double angle, double scale, bool depthTest, double screenX, double screenY) {  // offered
  int W = 0, H = 0;
  ov::GLSurface::drawableSize(W, H);
  const CGLSize size = getSize();
  // getSize is zero for a texture given by number, so such a quad draws nothing here; the check
  // also guards the divisions below.
  if (!m_VertexArrayObject || W <= 0 || H <= 0 || size.width <= 0 || size.height <= 0) return;
  const double tw = size.width, th = size.height;
  // Lengths are in texture sizes: a 200 x 100 texture on a 1000 x 800 drawable gives a view of 5
  // by 8, and pixel (500, 400) becomes (2.5, 4). A unit square from alignGeometry thus covers 200
  // x 100 pixels at scale 1.
  bindScreenSpace(W / tw, H / th, 1, screenX / tw, screenY / th, 0.01, angle, scale);
  glFrontFace(GL_CW);
  // Blending is on whatever m_Blend says; only the stored factors count here.
  glEnable(GL_BLEND);
  glBlendFunc(m_SourceBlend, m_DestBlend);
  // The plain colour is sent, so the three intensities have no effect on this draw.
  glUniform4f(m_DisplayableUniformHandles.TintColor, m_Red, m_Green, m_Blue, m_Alpha);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

// Returns the new name without storing it in m_TextureName, which is left to the caller, as in
// initialize. An unknown file gives 0xFFFFFFFF and keeps the old texture; a file that fails to
// load gives 0 after the old one is gone. The unit number is ignored.
uint32_t CGLDisplayable::loadTexture(const std::string& imageName, int) {
  const std::string path = ov::Paths::fileOrResourcePath(imageName);
  if (path.empty()) return 0xFFFFFFFFu;
  if (m_TextureInfo && m_TextureInfo->name) glDeleteTextures(1, &m_TextureInfo->name);
  // m_Mipmapped has to be set before this call, so for the first image before initialize runs.
  m_TextureInfo = m_Mipmapped ? ov::TextureLoader::mipmappedTextureWithContentsOfFile(path)
                              : ov::TextureLoader::textureWithContentsOfFile(path);
  if (!m_TextureInfo) {
    OV_LOG_WARN("quad: cannot load the image %s", imageName.c_str());
    return 0;
  }
  return m_TextureInfo->name;
}

CGLSize CGLDisplayable::getSize() const {
  // The size outlives deallocImage, which clears the name but keeps the rest of the info.
  if (!m_TextureInfo) return {0, 0};
  return {static_cast<double>(m_TextureInfo->width), static_cast<double>(m_TextureInfo->height)};
}

void CGLDisplayable::deallocImage() {
  // Only a texture the quad loaded is its own; one given by number belongs
  // to whoever made it.
  if (m_TextureInfo && m_TextureInfo->name) {
    glDeleteTextures(1, &m_TextureInfo->name);
    // m_TextureName may hold another texture by now, so it is cleared only when it names the one
    // just deleted.
    if (m_TextureName == m_TextureInfo->name) m_TextureName = 0;
    // Zeroing the name keeps a second call, or the destructor, from deleting a texture that has
    // since been given the same number.
    m_TextureInfo->name = 0;
  }
}
