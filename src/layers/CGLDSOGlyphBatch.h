#pragma once
// The deep-sky symbols of one frame drawn together: every sprite of one
// symbol picture goes into that picture's slot, and each slot with sprites is
// one draw call. Sprites are squares (or the picture's aspect) placed in
// points from the lower left of the view, y up, tinted with a colour whose
// alpha is the sprite's opacity; the picture's alpha is its coverage.
//
// The buffers grow to the most sprites a frame has held (a frame of a narrow
// field holds a few dozen, where the slots' capacities add up to every
// deep-sky object), so a steady frame allocates nothing. Main thread only,
// with the GL context current; the GL objects go with the batch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CGLShader;

class CGLDSOGlyphBatch {
 public:
  static constexpr const char* kShaderKey = "DSOGlyphShader";
  // Position, colour and texture coordinates (the last at location 3).
  static constexpr unsigned kShaderAttributes = 21;

  CGLDSOGlyphBatch() = default;
  ~CGLDSOGlyphBatch();
  CGLDSOGlyphBatch(const CGLDSOGlyphBatch&) = delete;
  CGLDSOGlyphBatch& operator=(const CGLDSOGlyphBatch&) = delete;

  // A slot for a picture (GL texture name, width / height) that takes at most
  // `capacity` sprites a frame; answers its number. Before the first draw.
  // A texture with its smaller levels keeps a small symbol a smooth outline.
  int addSlot(uint32_t texture, float aspect, size_t capacity);
  int slotCount() const { return static_cast<int>(m_Slots.size()); }

  // Starts a frame: every slot empty.
  void begin();
  // A sprite centred at (x, y) points, `height` points tall (the width
  // follows the picture's aspect), in the colour (r, g, b) with opacity a.
  // A slot that is full or unknown takes nothing.
  void add(int slot, float x, float y, float height, float r, float g, float b, float a);
  // Draws every slot that holds sprites over a view of width x height points:
  // blending for premultiplied colour, no depth test. Answers the number of
  // draw calls made.
  int draw(float width, float height);

  size_t spriteCount(int slot) const;
  size_t spriteCount() const;

 private:
  // One corner: position (points), texture coordinates, colour.
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Slot {
    uint32_t texture = 0;
    float aspect = 1;
    size_t capacity = 0;           // sprites it takes a frame
    std::vector<Vertex> vertices;  // this frame's sprites
  };
  static constexpr size_t kVerticesPerSprite = 6;

  bool prepare();

  std::vector<Slot> m_Slots;
  size_t m_BufferVertices = 0;  // the GL buffer's size
  std::shared_ptr<CGLShader> m_Shader;
  uint32_t m_Program = 0;
  int32_t m_ProjectionLocation = -1, m_TextureLocation = -1;
  int32_t m_PositionLocation = -1, m_TextureCoordLocation = -1, m_ColorLocation = -1;
  uint32_t m_VertexArray = 0, m_VertexBuffer = 0;
  bool m_Prepared = false;
};
