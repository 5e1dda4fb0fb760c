#include "platform/kit/Compositor.h"

#include <GLES3/gl3.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/gl/TextureLoader.h"
#include "platform/kit/Appearance.h"
#include "platform/kit/View.h"

namespace ov::kit {

namespace {

const char* kVertex = R"(#version 100
attribute vec2 aPos;
attribute vec2 aTex;
attribute vec2 aLook;  // alpha, and 1 for a Cairo picture
uniform vec2 uViewport;
varying vec2 vTex;
varying vec2 vLook;
void main() {
  vTex = aTex;
  vLook = aLook;
  gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Cairo's premultiplied ARGB words are B, G, R, A in memory on little-endian
// machines; the texture holds those bytes as R, G, B, A (vLook.y = 1). Group
// pictures drawn by GL hold R, G, B, A (vLook.y = 0). Both are premultiplied.
const char* kFragment = R"(#version 100
precision mediump float;
varying vec2 vTex;
varying vec2 vLook;
uniform sampler2D uTexture;
void main() {
  vec4 c = texture2D(uTexture, vTex);
  gl_FragColor = mix(c, c.bgra, vLook.y) * vLook.x;
}
)";

// A quad's four vertices: position (target pixels), texture coordinates,
// alpha and whether the picture is Cairo's.
constexpr int kFloatsPerVertex = 6;
// Quads drawn from one upload. Mesa's software renderer was seen to take
// 40-80 ms for a batch of 100 or 200 quads with a texture each, and about
// 1 ms in batches of 32.
constexpr size_t kBatch = 32;

// Textures of views that stopped showing are kept this many frames, so a
// list scrolled back and forth does not draw its rows again...
constexpr uint64_t kKeepFrames = 120;
// ...unless they hold more than this.
constexpr size_t kTextureBudget = size_t(96) << 20;

Rect unite(const Rect& a, const Rect& b) {
  const float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
  return {l, t, std::max(a.maxX(), b.maxX()) - l, std::max(a.maxY(), b.maxY()) - t};
}

// The part of the view's own coordinates (bounds space) its subtree covers
// on screen, presented values.
Rect extent(const View& v) {
  Rect r = v.presentedBounds();
  if (v.clipsToBounds()) return r;
  for (const auto& child : v.subviews()) {
    if (child->isHidden()) continue;
    const Rect e = extent(*child);
    const Rect f = child->presentedFrame();
    const Rect cb = child->presentedBounds();
    const float s = child->presentedScale();
    auto map = [&](float x, float y) { return Point{f.midX() + (x - cb.midX()) * s, f.midY() + (y - cb.midY()) * s}; };
    const Point a = map(e.x, e.y), b = map(e.maxX(), e.maxY());
    r = unite(r, {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
  }
  return r;
}

// Whether every pixel of a width x height picture (rows `stride` pixels
// apart) is the first one's.
bool uniform(const uint32_t* pixels, int width, int height, int stride) {
  const uint32_t first = pixels[0];
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x)
      if (row[x] != first) return false;
  }
  return true;
}

bool hasShownSubviews(const View& v) {
  return std::any_of(v.subviews().begin(), v.subviews().end(), [](const auto& c) { return !c->isHidden(); });
}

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

// Premultiplied pictures over what is there, the compositor's usual blend.
void blendOver() { glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

// The GL state the pass changes, put back afterwards.
struct SavedState {
  GLint program, vao, buffer, texture, activeTexture, framebuffer, viewport[4], scissorBox[4];
  GLint blendSrcRGB, blendDstRGB, blendSrcA, blendDstA;
  GLfloat clearColor[4], blendColor[4];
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
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glGetFloatv(GL_BLEND_COLOR, blendColor);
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
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glBlendColor(blendColor[0], blendColor[1], blendColor[2], blendColor[3]);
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

Compositor::~Compositor() {
  if (m_Scratch) cairo_surface_destroy(m_Scratch);
}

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
  glBindAttribLocation(p, 2, "aLook");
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
  m_ViewportLoc = glGetUniformLocation(p, "uViewport");
  m_SamplerLoc = glGetUniformLocation(p, "uTexture");
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * i * sizeof(float)));
  }
  m_Vao = vao;
  m_Vbo = vbo;
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  m_MaxTexture = max > 0 ? max : 2048;
  return true;
}

void Compositor::release() {
  for (auto& [serial, e] : m_Textures)
    for (auto& t : e.tiles) glDeleteTextures(1, &t.texture);
  m_Textures.clear();
  for (auto& [serial, g] : m_Groups) {
    glDeleteTextures(1, &g.texture);
    glDeleteFramebuffers(1, &g.framebuffer);
  }
  m_Groups.clear();
  m_TextureBytes = 0;
  if (m_Program) glDeleteProgram(m_Program);
  if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
  if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
  m_Program = m_Vao = m_Vbo = 0;
}

void Compositor::bindTarget(const Target& t) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
  glUniform2f(m_ViewportLoc, float(t.width), float(t.height));
}

bool Compositor::begin(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale) {
  if (!prepare()) return false;
  ++m_Frame;
  m_Quads = 0;
  m_Scale = scale > 0 ? scale : 1;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  blendOver();
  glUseProgram(m_Program);
  glUniform1i(m_SamplerLoc, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m_Vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  m_Target = {framebuffer, pixelWidth, pixelHeight};
  bindTarget(m_Target);

  m_MainFramebuffer = framebuffer;
  m_UnderStart = 1;
  if (m_GLView && (m_GLView == &root || m_GLView->isDescendantOf(&root))) {
    float shown = 1;
    for (const View* v = m_GLView; v && shown > 0; v = v->superview())
      shown = v->isHidden() ? 0 : shown * v->presentedAlpha();
    m_UnderStart = 1 - shown;
  }
  m_UnderFactor = m_UnderStart;
  return true;
}

void Compositor::compositeParts(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale,
                                const Rect* parts, int count, unsigned under) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  auto clipOf = [&](const Rect& r) {
    return Clip{std::max(0.0f, r.x), std::max(0.0f, r.y), std::min(float(pixelWidth), r.maxX()),
                std::min(float(pixelHeight), r.maxY())};
  };
  m_PartClips.clear();
  Clip span{0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    const Clip c = clipOf(parts[i]);
    if (c.empty()) continue;
    m_PartClips.push_back(c);
    span = span.empty() ? c
                        : Clip{std::min(span.x0, c.x0), std::min(span.y0, c.y0), std::max(span.x1, c.x1),
                               std::max(span.y1, c.y1)};
  }
  if (span.empty()) return;
  SavedState saved;
  if (!begin(root, framebuffer, pixelWidth, pixelHeight, scale)) {
    m_PartClips.clear();
    return;
  }
  m_Under = under;
  findGroupsOverUnder(root);
  const Affine top{m_Scale, m_Scale, 0, 0};
  // The group pictures first: each one made amid the parts' drawing would
  // break it off twice (the renderer finishes what a target holds when
  // another is bound), and one made for a part alone would be made again
  // for the next.
  m_GroupsOnly = true;
  drawView(root, top, 1.0f, span, span);
  m_GroupsOnly = false;
  for (const Clip& c : m_PartClips) {
    if (under) drawUnder(under, c);
    m_UnderFactor = m_UnderStart;
    drawView(root, top, 1.0f, c, span);
  }
  m_UnderFactor = 1;
  flush();
  m_PartClips.clear();
  m_Under = 0;
}

void Compositor::composite(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale,
                           unsigned under) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  SavedState saved;
  if (!begin(root, framebuffer, pixelWidth, pixelHeight, scale)) return;
  m_Under = under;
  findGroupsOverUnder(root);
  const Clip all{0, 0, float(pixelWidth), float(pixelHeight)};
  drawView(root, Affine{m_Scale, m_Scale, 0, 0}, 1.0f, all, all);
  m_UnderFactor = 1;
  flush();
  m_Under = 0;

  // Let go of pictures that stopped showing: groups at once, views after a
  // while (at once when the textures take too much memory or the view is
  // gone: an untouched window may take minutes for that while).
  const bool tight = m_TextureBytes > kTextureBudget;
  for (auto it = m_Textures.begin(); it != m_Textures.end();) {
    Entry& e = it->second;
    if (e.frame != m_Frame && (tight || m_Frame - e.frame > kKeepFrames || (e.shared && e.view.expired()))) {
      for (auto& t : e.tiles) {
        glDeleteTextures(1, &t.texture);
        if (t.texture) m_TextureBytes -= size_t(t.textureWidth) * t.textureHeight * 4;
      }
      it = m_Textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_Groups.begin(); it != m_Groups.end();) {
    if (it->second.frame != m_Frame) {
      glDeleteTextures(1, &it->second.texture);
      glDeleteFramebuffers(1, &it->second.framebuffer);
      it = m_Groups.erase(it);
    } else {
      ++it;
    }
  }
}

bool Compositor::crisp(const Affine& a, float scale) const {
  return std::abs(a.sx - scale) < 1e-4f && std::abs(a.sy - scale) < 1e-4f;
}

Compositor::Affine Compositor::place(const View& v, const Affine& parent) {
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
  return a;
}

void Compositor::drawView(const View& v, const Affine& parent, float parentAlpha, Clip clip, Clip span) {
  if (&v == m_GLView) m_UnderFactor = 1;  // from here on, over the GL picture
  if (v.isHidden()) return;
  const float own = v.presentedAlpha();
  const float alpha = parentAlpha * own;
  if (alpha < 1.0f / 255.0f) return;
  const Rect f = v.presentedFrame();
  const Affine a = place(v, parent);
  const float turn = v.presentedRotation();
  if (turn != 0 && !m_Turn.active) {
    // A turned view is drawn as one picture (its subtree as a group) whose
    // quad turns about the view's centre; a turn inside it is not shown.
    m_Turn = {true, turn, parent.sx * f.midX() + parent.tx, parent.sy * f.midY() + parent.ty};
    if (hasShownSubviews(v))
      drawGroup(v, a, alpha, clip, span);
    else
      drawBody(v, a, alpha, clip, span);
    m_Turn.active = false;
    return;
  }
  if (own < 1.0f && hasShownSubviews(v)) {
    if (const Clip* pixels = overUnder(v))
      drawOverUnder(v, *pixels, a, alpha, clip, span);
    else
      drawGroup(v, a, alpha, clip, span);
  } else {
    drawBody(v, a, alpha, clip, span);
  }
}

void Compositor::findGroupsOverUnder(const View& root) {
  m_Painted.clear();
  m_OverUnder.clear();
  // What lies under the GL content view must be its picture alone: shown
  // at full strength, over nothing painted before it.
  if (!m_Under || !m_GLView || m_UnderStart != 0) return;
  bool over = false;
  walkOverUnder(root, Affine{m_Scale, m_Scale, 0, 0}, over);
}

Compositor::Clip Compositor::pixelsOf(const Rect& r, const Affine& a) {
  const float x0 = r.x * a.sx + a.tx, x1 = r.maxX() * a.sx + a.tx;
  const float y0 = r.y * a.sy + a.ty, y1 = r.maxY() * a.sy + a.ty;
  return Clip{std::floor(std::min(x0, x1)), std::floor(std::min(y0, y1)), std::ceil(std::max(x0, x1)),
              std::ceil(std::max(y0, y1))};
}

void Compositor::walkOverUnder(const View& v, const Affine& parent, bool& over) {
  // As drawView walks, without the clip: a view counts as painted wherever
  // it could be, so the choice is the same whatever parts a pass draws.
  if (&v == m_GLView) over = true;
  if (v.isHidden() || v.presentedAlpha() < 1.0f / 255.0f) return;
  const Affine a = place(v, parent);
  const float turn = v.presentedRotation();
  if (turn != 0) {
    if (!over) return;  // drawn at the strength of what lies below the GL picture: not at all
    // Turned about its centre: within the circle through its extent's corners.
    const Clip e = pixelsOf(extent(v), a);
    const Rect f = v.presentedFrame();
    const float cx = parent.sx * f.midX() + parent.tx, cy = parent.sy * f.midY() + parent.ty;
    const float r = std::max({std::hypot(e.x0 - cx, e.y0 - cy), std::hypot(e.x1 - cx, e.y0 - cy),
                              std::hypot(e.x0 - cx, e.y1 - cy), std::hypot(e.x1 - cx, e.y1 - cy)});
    m_Painted.push_back({std::floor(cx - r), std::floor(cy - r), std::ceil(cx + r), std::ceil(cy + r)});
    return;
  }
  if (over && v.presentedAlpha() < 1.0f && hasShownSubviews(v)) {
    const Clip e = pixelsOf(extent(v), a);
    if (std::none_of(m_Painted.begin(), m_Painted.end(), [&](const Clip& p) { return p.overlaps(e); }))
      m_OverUnder.push_back({v.serial(), e});
    m_Painted.push_back(e);
    return;
  }
  if (over && v.drawsContent()) m_Painted.push_back(pixelsOf(v.presentedBounds(), a));
  for (const auto& child : v.subviews()) walkOverUnder(*child, a, over);
}

const Compositor::Clip* Compositor::overUnder(const View& v) const {
  if (m_Target.framebuffer != m_MainFramebuffer || m_Turn.active || m_UnderFactor != 1) return nullptr;
  // The walk placed it as drawView does, from the root: its pixels hold.
  const auto found =
      std::find_if(m_OverUnder.begin(), m_OverUnder.end(), [&](const OverUnder& o) { return o.serial == v.serial(); });
  return found == m_OverUnder.end() ? nullptr : &found->pixels;
}

void Compositor::drawOverUnder(const View& v, const Clip& pixels, const Affine& a, float alpha, const Clip& clip,
                               const Clip& span) {
  // Where a picture of the group would be: its extent on whole pixels.
  const Clip inside = clip.meet(pixels);
  if (inside.empty()) return;
  // The subtree at full strength over the GL picture (the pictures of groups
  // inside it are made in a parts' first walk), then the GL picture back at
  // one minus the alpha: alpha * (group over sky) + (1 - alpha) * sky.
  drawBody(v, a, 1.0f, inside, span.meet(pixels));
  if (m_GroupsOnly) return;
  drawUnder(m_Under, inside, alpha);
}

void Compositor::drawBody(const View& v, const Affine& a, float alpha, Clip clip, Clip span) {
  const Rect f = v.presentedFrame();
  const Rect b = v.presentedBounds();
  const Rect model = v.frame();
  if (v.drawsContent() && f.width > 0 && f.height > 0 && model.width > 0 && model.height > 0)
    drawContent(v, a, alpha, clip);
  if (v.clipsToBounds()) {
    const float x0 = b.x * a.sx + a.tx, y0 = b.y * a.sy + a.ty;
    const float x1 = b.maxX() * a.sx + a.tx, y1 = b.maxY() * a.sy + a.ty;
    const Clip bounds{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    clip = clip.meet(bounds);
    span = span.meet(bounds);
    if (clip.empty()) return;  // nothing below can show
  }
  for (const auto& child : v.subviews()) drawView(*child, a, alpha, clip, span);
}

void Compositor::drawContent(const View& v, const Affine& a, float alpha, const Clip& clip) {
  if (m_GroupsOnly) return;
  const Rect f = v.presentedFrame();
  const Rect b = v.presentedBounds();
  const Rect model = v.frame();
  float x0 = b.x * a.sx + a.tx, y0 = b.y * a.sy + a.ty;
  const float x1 = b.maxX() * a.sx + a.tx, y1 = b.maxY() * a.sy + a.ty;
  if (std::max(x0, x1) <= clip.x0 || std::min(x0, x1) >= clip.x1 || std::max(y0, y1) <= clip.y0 ||
      std::min(y0, y1) >= clip.y1)
    return;  // off the clip: neither drawn nor rasterised

  // The picture: the model size at the screen's scale, in tiles no larger
  // than a texture may be.
  const int w = std::max(1, static_cast<int>(std::ceil(model.width * m_Scale - 1e-3f)));
  const int h = std::max(1, static_cast<int>(std::ceil(model.height * m_Scale - 1e-3f)));
  Entry& e = m_Textures[v.serial()];
  e.frame = m_Frame;
  if (!e.shared) {
    e.view = v.weak_from_this();
    e.shared = !e.view.expired();
  }
  if (e.width != w || e.height != h || e.scale != m_Scale) {
    const size_t before = e.tiles.size();
    for (auto& t : e.tiles) {
      glDeleteTextures(1, &t.texture);
      if (t.texture) m_TextureBytes -= size_t(t.textureWidth) * t.textureHeight * 4;
    }
    e.tiles.clear();
    const int side = m_MaxTextureOverride > 0 ? std::min(m_MaxTexture, m_MaxTextureOverride) : m_MaxTexture;
    for (int ty = 0; ty < h; ty += side)
      for (int tx = 0; tx < w; tx += side)
        e.tiles.push_back({0, tx, ty, std::min(side, w - tx), std::min(side, h - ty)});
    if (e.tiles.size() > 1 && before <= 1)
      OV_LOG_INFO("interface: a view of %d x %d pixels is larger than a texture (%d); drawn in %zu tiles", w, h, side,
                  e.tiles.size());
    e.width = w;
    e.height = h;
    e.scale = m_Scale;
  }

  // Picture pixels -> target pixels. Drawn one to one, the picture starts on
  // a whole pixel; otherwise (scaled, or a size animation under way) the
  // model-size picture stretches over the presented quad.
  float kx = (x1 - x0) / (model.width * m_Scale), ky = (y1 - y0) / (model.height * m_Scale);
  if (crisp(a, m_Scale) && std::abs(f.width - model.width) < 1e-3f && std::abs(f.height - model.height) < 1e-3f) {
    x0 = std::round(x0);
    y0 = std::round(y0);
    kx = ky = 1;
  }
  const uint64_t appearance = Appearance::generation();
  for (Tile& t : e.tiles) {
    const float tx0 = x0 + t.x * kx, tx1 = x0 + (t.x + t.width) * kx;
    const float ty0 = y0 + t.y * ky, ty1 = y0 + (t.y + t.height) * ky;
    if (std::max(tx0, tx1) <= clip.x0 || std::min(tx0, tx1) >= clip.x1 || std::max(ty0, ty1) <= clip.y0 ||
        std::min(ty0, ty1) >= clip.y1)
      continue;
    if (!t.texture || t.version != v.contentVersion() || t.appearance != appearance) rasterise(v, t, m_Scale);
    drawQuad(t.texture, tx0, ty0, tx1, ty1, alpha, clip, true);
  }
}

void Compositor::rasterise(const View& v, Tile& t, float scale) {
  // Cairo draws into the kept scratch surface, grown when a tile is larger.
  if (!m_Scratch || cairo_image_surface_get_width(m_Scratch) < t.width ||
      cairo_image_surface_get_height(m_Scratch) < t.height) {
    const int sw = m_Scratch ? std::max(t.width, cairo_image_surface_get_width(m_Scratch)) : t.width;
    const int sh = m_Scratch ? std::max(t.height, cairo_image_surface_get_height(m_Scratch)) : t.height;
    if (m_Scratch) cairo_surface_destroy(m_Scratch);
    m_Scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  }
  cairo_t* cr = cairo_create(m_Scratch);
  cairo_rectangle(cr, 0, 0, t.width, t.height);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_translate(cr, -t.x, -t.y);
  cairo_scale(cr, scale, scale);
  v.renderContent(cr);
  cairo_destroy(cr);
  cairo_surface_flush(m_Scratch);
  ++m_RasterCount;

  const unsigned char* pixels = cairo_image_surface_get_data(m_Scratch);
  const int stride = cairo_image_surface_get_stride(m_Scratch) / 4;
  // A tile of one colour (a plain backdrop filling the window, say) keeps
  // one texel: drawn stretched with linear filtering and clamped edges it is
  // the same picture, without a window-sized texture in memory.
  const bool oneColour = uniform(reinterpret_cast<const uint32_t*>(pixels), t.width, t.height, stride);
  const int tw = oneColour ? 1 : t.width, th = oneColour ? 1 : t.height;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
  if (!t.texture || t.textureWidth != tw || t.textureHeight != th) {
    if (t.texture) {
      glBindTexture(GL_TEXTURE_2D, t.texture);
      m_TextureBytes -= size_t(t.textureWidth) * t.textureHeight * 4;
    } else {
      t.texture = TextureLoader::createLinearTexture();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    t.textureWidth = tw;
    t.textureHeight = th;
    m_TextureBytes += size_t(tw) * th * 4;
  } else {
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  t.version = v.contentVersion();
  t.appearance = Appearance::generation();
}

void Compositor::drawGroup(const View& v, const Affine& a, float alpha, const Clip& clip, const Clip& span) {
  GroupShape shape;
  if (!shapeGroup(v, a, span, shape)) return;
  Group& g = m_Groups[v.serial()];
  g.frame = m_Frame;
  const uint64_t appearance = Appearance::generation();
  const bool local = partsDrawnLocally();
  const bool mend = local && mendable(g, shape, appearance);
  if (mend) shape = {g.region, g.scale, g.width, g.height};
  if (!groupCurrent(g, shape, v.subtreeStamp(), appearance)) makeGroup(v, g, shape, a, local, mend, appearance);
  showGroup(v, g.texture, shape, a, alpha, clip);
}

float Compositor::groupScale(const Rect& region) const {
  const float side = std::max(region.width, region.height) * m_Scale;
  return side > m_MaxTexture ? m_Scale * (m_MaxTexture / side) : m_Scale;
}

bool Compositor::shapeGroup(const View& v, const Affine& a, const Clip& span, GroupShape& shape) const {
  if (a.sx <= 0 || a.sy <= 0) return false;
  // What of the subtree shows: its extent within the span, on whole pixels
  // of the picture.
  const Rect seen{(span.x0 - a.tx) / a.sx, (span.y0 - a.ty) / a.sy, (span.x1 - span.x0) / a.sx,
                  (span.y1 - span.y0) / a.sy};
  const Rect region = extent(v).intersection(seen);
  if (region.isEmpty()) return false;
  const float gs = groupScale(region);
  const float rx0 = std::floor(region.x * gs) / gs, ry0 = std::floor(region.y * gs) / gs;
  const float rx1 = std::ceil(region.maxX() * gs) / gs, ry1 = std::ceil(region.maxY() * gs) / gs;
  shape.region = {rx0, ry0, rx1 - rx0, ry1 - ry0};
  shape.scale = gs;
  shape.width = std::max(1, static_cast<int>(std::lround(shape.region.width * gs)));
  shape.height = std::max(1, static_cast<int>(std::lround(shape.region.height * gs)));
  return true;
}

bool Compositor::partsDrawnLocally() const {
  // Parts drawn straight over the framebuffer and upright may mend a
  // picture in place: where they show it, not all of it.
  return !m_PartClips.empty() && m_PartClips.size() <= kMostLocalParts && m_Target.framebuffer == m_MainFramebuffer &&
         !m_Turn.active;
}

bool Compositor::mendable(const Group& g, const GroupShape& shape, uint64_t appearance) const {
  // A picture whole over a region holding the parts' one (made by a whole
  // pass, or mended since) stays: its pixels away from the parts are those of
  // the subtree now, as whatever changed there is in a part. A whole pass
  // after parts then finds it current.
  constexpr float kSlack = 1e-3f;
  const Rect& r = shape.region;
  return g.texture && !g.partsOnly && g.appearance == appearance && g.scale == groupScale(g.region) &&
         r.x >= g.region.x - kSlack && r.y >= g.region.y - kSlack && r.maxX() <= g.region.maxX() + kSlack &&
         r.maxY() <= g.region.maxY() + kSlack;
}

bool Compositor::groupCurrent(const Group& g, const GroupShape& shape, uint64_t stamp, uint64_t appearance) const {
  return g.texture && g.width == shape.width && g.height == shape.height && g.region == shape.region &&
         g.scale == shape.scale && g.stamp == stamp && g.appearance == appearance &&
         (!g.partsOnly || g.made == m_Frame);
}

void Compositor::sizeGroupTarget(Group& g, int w, int h) {
  if (g.texture && g.width == w && g.height == h) return;
  if (!g.texture) {
    g.texture = TextureLoader::createLinearTexture();
    glGenFramebuffers(1, &g.framebuffer);
  } else {
    glBindTexture(GL_TEXTURE_2D, g.texture);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.framebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
}

void Compositor::makeGroup(const View& v, Group& g, const GroupShape& shape, const Affine& a, bool local, bool mend,
                           uint64_t appearance) {
  flush();  // what is queued goes to the outer target, before the picture's target is bound
  sizeGroupTarget(g, shape.width, shape.height);
  const Target outer = m_Target;
  const Turn turn = m_Turn;  // the picture itself is drawn upright
  m_Turn.active = false;
  const bool groupsOnly = std::exchange(m_GroupsOnly, false);  // the picture is drawn whole
  m_Target = {g.framebuffer, shape.width, shape.height};
  bindTarget(m_Target);
  Clip locals[kMostLocalParts];
  const int count = local ? partsInGroup(a, shape, locals) : 0;
  // Made for the parts alone, the picture serves this pass only; mended,
  // it is whole still.
  g.partsOnly = count > 0 && !mend;
  paintGroup(v, shape, locals, count);
  g.made = m_Frame;
  flush();
  m_GroupsOnly = groupsOnly;
  m_Turn = turn;
  m_Target = outer;
  bindTarget(m_Target);
  g.width = shape.width;
  g.height = shape.height;
  g.region = shape.region;
  g.scale = shape.scale;
  g.stamp = v.subtreeStamp();
  g.appearance = appearance;
  ++m_GroupRenders;
}

int Compositor::partsInGroup(const Affine& a, const GroupShape& shape, Clip (&locals)[kMostLocalParts]) const {
  // Drawn straight over the framebuffer and upright, the picture is made
  // (or mended) only where the parts of this pass show it (a ring at each
  // end of a strip: two small squares, not the strip between them), unless
  // those places overlap (the subtree would be blended twice there).
  const Rect& region = shape.region;
  const float gs = shape.scale, w = float(shape.width), h = float(shape.height);
  int count = 0;
  for (const Clip& part : m_PartClips) {
    // Framebuffer pixels -> picture pixels, with a margin for filtering.
    constexpr float kMargin = 2;
    const float x0 = ((part.x0 - a.tx) / a.sx - region.x) * gs, x1 = ((part.x1 - a.tx) / a.sx - region.x) * gs;
    const float y0 = ((part.y0 - a.ty) / a.sy - region.y) * gs, y1 = ((part.y1 - a.ty) / a.sy - region.y) * gs;
    const Clip c{std::max(0.0f, std::floor(x0) - kMargin), std::max(0.0f, std::floor(y0) - kMargin),
                 std::min(w, std::ceil(x1) + kMargin), std::min(h, std::ceil(y1) + kMargin)};
    if (!c.empty()) locals[count++] = c;
  }
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (locals[i].overlaps(locals[j])) return 0;
  return count;
}

void Compositor::paintGroup(const View& v, const GroupShape& shape, const Clip* locals, int count) {
  glClearColor(0, 0, 0, 0);
  // The view and its subtree at full strength; the alpha applies to the
  // picture as a whole.
  const float gs = shape.scale;
  const Affine inside{gs, gs, -shape.region.x * gs, -shape.region.y * gs};
  const int w = shape.width, h = shape.height;
  if (count == 0) {
    glClear(GL_COLOR_BUFFER_BIT);
    m_GroupPixels += uint64_t(w) * uint64_t(h);
    const Clip whole{0, 0, float(w), float(h)};
    drawBody(v, inside, 1.0f, whole, whole);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  for (int i = 0; i < count; ++i) {
    const Clip& c = locals[i];
    glScissor(int(c.x0), h - int(c.y1), int(c.x1 - c.x0), int(c.y1 - c.y0));
    glClear(GL_COLOR_BUFFER_BIT);
    m_GroupPixels += uint64_t(c.x1 - c.x0) * uint64_t(c.y1 - c.y0);
  }
  glDisable(GL_SCISSOR_TEST);
  for (int i = 0; i < count; ++i) drawBody(v, inside, 1.0f, locals[i], locals[i]);
}

void Compositor::showGroup(const View& v, unsigned texture, const GroupShape& shape, const Affine& a, float alpha,
                           const Clip& clip) {
  const Rect& region = shape.region;
  float x0 = region.x * a.sx + a.tx, y0 = region.y * a.sy + a.ty;
  float x1 = region.maxX() * a.sx + a.tx, y1 = region.maxY() * a.sy + a.ty;
  if (crisp(a, shape.scale)) {
    x0 = std::round(x0);
    y0 = std::round(y0);
    x1 = x0 + shape.width;
    y1 = y0 + shape.height;
  }
  // A kept group picture that holds the GL content view lies over the GL picture.
  if (m_GLView && (m_GLView == &v || m_GLView->isDescendantOf(&v))) m_UnderFactor = 1;
  if (!m_GroupsOnly) drawQuad(texture, x0, y0, x1, y1, alpha, clip, false);
}

void Compositor::drawUnder(unsigned texture, const Clip& part, float keep) {
  // The texture's pixels one to one, on whole pixels: without blending, or
  // blended back over a group (`keep`).
  const float w = float(m_Target.width), h = float(m_Target.height);
  const float x0 = std::floor(part.x0), y0 = std::floor(part.y0), x1 = std::ceil(part.x1), y1 = std::ceil(part.y1);
  const float s0 = x0 / w, s1 = x1 / w, t0 = 1 - y0 / h, t1 = 1 - y1 / h;
  Command c;
  c.texture = texture;
  c.first = static_cast<int>(m_Vertices.size() / kFloatsPerVertex);
  c.opaque = keep < 0;
  c.keep = keep;
  m_Commands.push_back(c);
  const float quad[4 * kFloatsPerVertex] = {x0, y0, s0, t0, 1, 0, x1, y0, s1, t0, 1, 0,
                                            x0, y1, s0, t1, 1, 0, x1, y1, s1, t1, 1, 0};
  m_Vertices.insert(m_Vertices.end(), std::begin(quad), std::end(quad));
  if (m_Commands.size() >= kBatch) flush();
}

void Compositor::drawQuad(unsigned texture, float x0, float y0, float x1, float y1, float alpha, const Clip& clip,
                          bool cairoPicture) {
  // Quads are queued and drawn together by flush: one upload of the vertices
  // a batch, so the driver need not wait for one quad before the next.
  if (m_Target.framebuffer == m_MainFramebuffer) alpha *= m_UnderFactor;
  // Nothing to add: a quad the GL picture hides (the black below the sky)
  // would still cost a textured, blended pass over its whole area.
  if (alpha < 1.0f / 255.0f) return;
  Command c;
  c.texture = texture;
  c.first = static_cast<int>(m_Vertices.size() / kFloatsPerVertex);
  if (clip.x0 > 0 || clip.y0 > 0 || clip.x1 < m_Target.width || clip.y1 < m_Target.height) {
    c.scissor = true;
    const int sx = static_cast<int>(std::floor(clip.x0)), sy = static_cast<int>(std::floor(clip.y0));
    const int ex = static_cast<int>(std::ceil(clip.x1)), ey = static_cast<int>(std::ceil(clip.y1));
    c.box[0] = sx;
    c.box[1] = m_Target.height - ey;  // GL rows count from the bottom
    c.box[2] = ex - sx;
    c.box[3] = ey - sy;
  }
  m_Commands.push_back(c);
  // Cairo pictures have their top row at t = 0; GL-drawn ones at t = 1.
  const float top = cairoPicture ? 0 : 1, bottom = 1 - top, look = cairoPicture ? 1 : 0;
  float quad[4 * kFloatsPerVertex] = {x0, y0, 0, top,    alpha, look, x1, y0, 1, top,    alpha, look,
                                      x0, y1, 0, bottom, alpha, look, x1, y1, 1, bottom, alpha, look};
  if (m_Turn.active) {
    const float c = std::cos(m_Turn.angle), s = std::sin(m_Turn.angle);
    for (int i = 0; i < 4; ++i) {
      float* v = quad + i * kFloatsPerVertex;
      const float dx = v[0] - m_Turn.cx, dy = v[1] - m_Turn.cy;
      v[0] = m_Turn.cx + dx * c - dy * s;
      v[1] = m_Turn.cy + dx * s + dy * c;
    }
  }
  m_Vertices.insert(m_Vertices.end(), std::begin(quad), std::end(quad));
  ++m_Quads;
  if (m_Commands.size() >= kBatch) flush();
}

void Compositor::flush() {
  if (m_Commands.empty()) return;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(float)), m_Vertices.data(),
               GL_STREAM_DRAW);
  // State is set only where it changes from one quad to the next.
  bool scissor = false, blend = true;
  float keep = -1;
  const Command* last = nullptr;
  for (const Command& c : m_Commands) {
    if (!last || c.texture != last->texture) glBindTexture(GL_TEXTURE_2D, c.texture);
    if (c.opaque == blend) {
      blend = !c.opaque;
      blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    if (c.keep != keep) {
      if (c.keep >= 0) {
        glBlendColor(0, 0, 0, c.keep);
        if (keep < 0) glBlendFunc(GL_ONE_MINUS_CONSTANT_ALPHA, GL_CONSTANT_ALPHA);
      } else {
        blendOver();
      }
      keep = c.keep;
    }
    if (c.scissor != scissor) c.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    if (c.scissor && (!last || !last->scissor || !std::equal(c.box, c.box + 4, last->box)))
      glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
    scissor = c.scissor;
    last = &c;
    glDrawArrays(GL_TRIANGLE_STRIP, c.first, 4);
  }
  glDisable(GL_SCISSOR_TEST);
  if (!blend) glEnable(GL_BLEND);
  if (keep >= 0) blendOver();
  m_Commands.clear();
  m_Vertices.clear();
}

}  // namespace ov::kit
