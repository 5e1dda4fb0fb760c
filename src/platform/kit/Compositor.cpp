#include "platform/kit/Compositor.h"

#include "platform/gl/TextureLoader.h"

#include <GLES3/gl3.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/gl/TextureLoader.h"
#include "platform/kit/View.h"

namespace ov::kit {

namespace {

const char* kVertex = R"(#version 100
attribute vec2 aPos;
attribute vec2 aTex;
uniform vec2 uViewport;
varying vec2 vTex;
void main() {
  vTex = aTex;
  gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Cairo's premultiplied ARGB words are B, G, R, A in memory on little-endian
// machines; the texture holds those bytes as R, G, B, A.
const char* kFragment = R"(#version 100
precision mediump float;
varying vec2 vTex;
uniform sampler2D uTexture;
uniform float uAlpha;
void main() {
  gl_FragColor = texture2D(uTexture, vTex).bgra * uAlpha;
}
)";

GLuint compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    OV_LOG_ERROR("interface compositor: shader does not compile: %s", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The GL state the pass changes, put back afterwards.
struct SavedState {
  GLint program, vao, buffer, texture, activeTexture, framebuffer, viewport[4], scissorBox[4];
  GLint blendSrcRGB, blendDstRGB, blendSrcA, blendDstA;
  GLboolean blend, depth, scissor, cull;
  SavedState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
    blend = glIsEnabled(GL_BLEND);
    depth = glIsEnabled(GL_DEPTH_TEST);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
  }
  ~SavedState() {
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND, blend);
    set(GL_DEPTH_TEST, depth);
    set(GL_SCISSOR_TEST, scissor);
    set(GL_CULL_FACE, cull);
    glBlendFuncSeparate(blendSrcRGB, blendDstRGB, blendSrcA, blendDstA);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(activeTexture);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindVertexArray(vao);
    glUseProgram(program);
  }
};

}  // namespace

Compositor::~Compositor() = default;

bool Compositor::prepare() {
  if (m_Program) return true;
  GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) return false;
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "aPos");
  glBindAttribLocation(p, 1, "aTex");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    OV_LOG_ERROR("interface compositor: program does not link");
    glDeleteProgram(p);
    return false;
  }
  m_Program = p;
  m_PosLoc = 0;
  m_TexLoc = 1;
  m_ViewportLoc = glGetUniformLocation(p, "uViewport");
  m_AlphaLoc = glGetUniformLocation(p, "uAlpha");
  m_SamplerLoc = glGetUniformLocation(p, "uTexture");
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  m_Vao = vao;
  m_Vbo = vbo;
  return true;
}

void Compositor::release() {
  for (auto& [serial, e] : m_Textures) glDeleteTextures(1, &e.texture);
  m_Textures.clear();
  if (m_Program) glDeleteProgram(m_Program);
  if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
  if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
  m_Program = m_Vao = m_Vbo = 0;
}

void Compositor::composite(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  SavedState saved;
  if (!prepare()) return;
  ++m_Frame;
  m_Width = pixelWidth;
  m_Height = pixelHeight;
  m_Scale = scale > 0 ? scale : 1;

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, pixelWidth, pixelHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m_Program);
  glUniform2f(m_ViewportLoc, float(pixelWidth), float(pixelHeight));
  glUniform1i(m_SamplerLoc, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_Vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);

  Clip all{0, 0, float(pixelWidth), float(pixelHeight)};
  const Affine parent{m_Scale, m_Scale, 0, 0};
  drawView(root, parent, 1.0f, all);
  glDisable(GL_SCISSOR_TEST);

  // Forget the textures of views that are gone or no longer shown.
  for (auto it = m_Textures.begin(); it != m_Textures.end();) {
    if (it->second.frame != m_Frame) {
      glDeleteTextures(1, &it->second.texture);
      it = m_Textures.erase(it);
    } else {
      ++it;
    }
  }
}

void Compositor::drawView(const View& v, const Affine& parent, float parentAlpha, Clip clip) {
  if (v.isHidden()) return;
  const float alpha = parentAlpha * v.presentedAlpha();
  if (alpha < 1.0f / 255.0f) return;
  const Rect f = v.presentedFrame();
  const float s = v.presentedScale();
  const Rect b = v.presentedBounds();
  // local p -> parent: frame centre + (p - bounds centre) * s
  const float bcx = b.x + f.width / 2, bcy = b.y + f.height / 2;
  Affine a;
  a.sx = parent.sx * s;
  a.sy = parent.sy * s;
  a.tx = parent.sx * (f.midX() - bcx * s) + parent.tx;
  a.ty = parent.sy * (f.midY() - bcy * s) + parent.ty;

  const float x0 = b.x * a.sx + a.tx, y0 = b.y * a.sy + a.ty;
  const float x1 = (b.x + f.width) * a.sx + a.tx, y1 = (b.y + f.height) * a.sy + a.ty;
  if (v.drawsContent() && f.width > 0 && f.height > 0 && clip.x1 > clip.x0 && clip.y1 > clip.y0) {
    if (unsigned tex = textureFor(v)) drawQuad(tex, x0, y0, x1, y1, alpha, clip);
  }
  if (v.clipsToBounds()) {
    clip = {std::max(clip.x0, std::min(x0, x1)), std::max(clip.y0, std::min(y0, y1)),
            std::min(clip.x1, std::max(x0, x1)), std::min(clip.y1, std::max(y0, y1))};
    if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  }
  for (const auto& child : v.subviews()) drawView(*child, a, alpha, clip);
}

unsigned Compositor::textureFor(const View& v) {
  const int w = std::max(1, static_cast<int>(std::ceil(v.presentedFrame().width * m_Scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(v.presentedFrame().height * m_Scale)));
  Entry& e = m_Textures[v.serial()];
  e.frame = m_Frame;
  if (e.texture && e.version == v.contentVersion() && e.width == w && e.height == h) return e.texture;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, double(w) / v.presentedFrame().width, double(h) / v.presentedFrame().height);
  v.renderContent(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  ++m_RasterCount;

  if (!e.texture) {
    e.texture = TextureLoader::createLinearTexture();
  } else {
    glBindTexture(GL_TEXTURE_2D, e.texture);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(surface) / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, cairo_image_surface_get_data(surface));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  cairo_surface_destroy(surface);
  e.width = w;
  e.height = h;
  e.version = v.contentVersion();
  return e.texture;
}

void Compositor::drawQuad(unsigned texture, float x0, float y0, float x1, float y1, float alpha, const Clip& clip) {
  const float quad[16] = {x0, y0, 0, 0, x1, y0, 1, 0, x0, y1, 0, 1, x1, y1, 1, 1};
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1f(m_AlphaLoc, alpha);
  if (clip.x0 > 0 || clip.y0 > 0 || clip.x1 < m_Width || clip.y1 < m_Height) {
    glEnable(GL_SCISSOR_TEST);
    const int sx = static_cast<int>(std::floor(clip.x0)), sy = static_cast<int>(std::floor(clip.y0));
    const int ex = static_cast<int>(std::ceil(clip.x1)), ey = static_cast<int>(std::ceil(clip.y1));
    glScissor(sx, m_Height - ey, ex - sx, ey - sy);  // GL rows count from the bottom
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace ov::kit
