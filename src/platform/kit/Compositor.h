#pragma once
// Draws a view tree over a GL framebuffer. Each view that draws content is
// rasterised with Cairo into a texture of its own, again only when its content
// changed or its size did; position, scale, alpha and clipping are parameters
// of the compositing pass. Needs a current GL ES 3 context; main thread only.

#include <cstdint>
#include <unordered_map>

#include "platform/kit/Geometry.h"

namespace ov::kit {

class View;

class Compositor {
 public:
  Compositor() = default;
  ~Compositor();  // leaves GL names alone: call release() while the context is current
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Draws the tree rooted at root (placed by its frame in framebuffer points) into the framebuffer, blended over what is there. GL state that it
  // changes is put back.
  void composite(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale);
  // Deletes the program, buffers and textures (with the context current).
  void release();
  // How many times view content was rasterised (for tests).
  uint64_t rasterCount() const { return m_RasterCount; }

 private:
  struct Entry {
    unsigned texture = 0;
    int width = 0, height = 0;
    uint64_t version = 0;
    uint64_t frame = 0;
  };
  // Local point -> framebuffer pixels (upper-left origin): p * s + t.
  struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
  };
  struct Clip {
    float x0, y0, x1, y1;  // pixels; empty when x1 <= x0
  };
  bool prepare();
  void drawView(const View& v, const Affine& parent, float parentAlpha, Clip clip);
  unsigned textureFor(const View& v);
  void drawQuad(unsigned texture, float x0, float y0, float x1, float y1, float alpha, const Clip& clip);

  unsigned m_Program = 0, m_Vao = 0, m_Vbo = 0;
  int m_PosLoc = -1, m_TexLoc = -1, m_ViewportLoc = -1, m_AlphaLoc = -1, m_SamplerLoc = -1;
  int m_Width = 0, m_Height = 0;
  float m_Scale = 1;
  uint64_t m_Frame = 0;
  uint64_t m_RasterCount = 0;
  std::unordered_map<uint64_t, Entry> m_Textures;
};

}  // namespace ov::kit
