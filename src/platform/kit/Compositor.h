#pragma once
// Draws a view tree over a GL framebuffer. Each view that draws content is
// rasterised with Cairo, at its model size and the screen's scale, into a
// texture of its own (several tiles when it is larger than a texture may be),
// again only when its content, its model size or the appearance changed;
// position, presented size, scale, alpha and clipping are parameters of the
// compositing pass.
//
//   - Views whose quad misses the clip are skipped, and with them the whole
//     subtree of a view that clips to its bounds; a tile is rasterised only
//     once it shows.
//   - Quads drawn one texture pixel a screen pixel start on whole pixels, so
//     text stays sharp.
//   - A view that fades (alpha below 1) with subviews is drawn as a group:
//     the subtree goes once into an offscreen texture, kept until something
//     in it changes, and that picture is blended with the alpha. A group
//     that lies over the GL picture alone, when the pass has that picture
//     (`under`), needs no texture: the subtree is drawn at full strength and
//     the GL picture blended back over it at one minus the alpha, which is
//     the same sum (binding a texture of its own would make the renderer
//     finish all it has queued, twice a pass).
//
// Textures of views that stopped showing are let go after a while, those of
// views that no longer exist at the end of the next pass. Needs a
// current GL ES 3 context; main thread only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/kit/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ov::kit {

class View;

class Compositor {
 public:
  Compositor() = default;
  ~Compositor();  // leaves GL names alone: call release() while the context is current
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Draws the tree rooted at root (placed by its frame in framebuffer points)
  // into the framebuffer, blended over what is there. GL state that it
  // changes is put back.
  // `under` (0: none) is what the framebuffer holds where the GL content
  // view shows, as compositeParts takes it.
  void composite(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale,
                 unsigned under = 0);
  // Draws the parts alone (framebuffer pixels, origin upper left): in each,
  // what the texture `under` holds there (the framebuffer's size, rows from
  // the bottom as GL draws them; none: 0) takes the place of the
  // framebuffer's pixels, and the tree is drawn over it as composite draws
  // it there. Views wholly outside every part are skipped, and pictures not
  // drawn are kept. The group pictures the parts need are made first, once
  // for all of them, so the framebuffer's drawing is not broken off.
  void compositeParts(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale,
                      const Rect* parts, int count, unsigned under);
  // The view whose place in the tree the picture drawn in GL before the pass
  // takes (the sky). What is painted before it shows at one minus its alpha
  // (with its ancestors' alphas; 0 when it is hidden or off the tree), so
  // the GL picture appears at that alpha over what lies below, and at full
  // strength hides it. Nothing: every view as it is. Not owned.
  void setGLContentView(const View* view) { m_GLView = view; }
  // Deletes the program, buffers and textures (with the context current).
  void release();
  // How many times view content (a tile of it) was rasterised, and how many
  // times a group picture was drawn (tests, benchmarks).
  uint64_t rasterCount() const { return m_RasterCount; }
  uint64_t groupRenderCount() const { return m_GroupRenders; }
  // The pixels of group pictures drawn so far (tests, benchmarks).
  uint64_t groupPixelCount() const { return m_GroupPixels; }
  // The quads the last composite drew.
  int quadCount() const { return m_Quads; }
  // The largest texture side used (the GL limit unless lowered for tests).
  int maxTextureSize() const { return m_MaxTexture; }
  // The bytes of the view pictures' textures held (tests, benchmarks).
  size_t textureBytes() const { return m_TextureBytes; }
  void setMaxTextureSizeForTesting(int pixels) { m_MaxTextureOverride = pixels; }

 private:
  struct Tile {
    unsigned texture = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels within the view's picture
    // The texture's own size: the tile's, or one texel for a tile of one
    // colour (drawn stretched, the same picture).
    int textureWidth = 0, textureHeight = 0;
    uint64_t version = 0, appearance = 0;
  };
  struct Entry {
    std::vector<Tile> tiles;
    int width = 0, height = 0;  // the whole picture, pixels
    float scale = 0;
    uint64_t frame = 0;
    // The view, when it is shared: its pictures go with it.
    std::weak_ptr<const View> view;
    bool shared = false;
  };
  struct Group {
    unsigned texture = 0, framebuffer = 0;
    int width = 0, height = 0;
    Rect region;  // view points the picture covers
    float scale = 0;
    uint64_t stamp = 0, appearance = 0, frame = 0;
    // Drawn only where the parts of the pass of that frame need it.
    bool partsOnly = false;
    uint64_t made = 0;
  };
  // Local point -> target pixels (upper-left origin): p * s + t.
  struct Affine {
    float sx = 1, sy = 1, tx = 0, ty = 0;
  };
  struct Clip {
    float x0, y0, x1, y1;  // pixels; empty when x1 <= x0
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const Clip& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Clip meet(const Clip& o) const {
      return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
  };
  // A group drawn over the GL picture alone, and the pixels it covers.
  struct OverUnder {
    uint64_t serial;
    Clip pixels;
  };
  // A queued quad: its texture, its first vertex and its scissor box.
  struct Command {
    unsigned texture = 0;
    int first = 0;
    bool scissor = false;
    bool opaque = false;  // replaces what is there (no blending)
    // At 0 or more: the GL picture blended back over a group drawn at full
    // strength, what is there kept at this weight (the group's alpha).
    float keep = -1;
    int box[4] = {0, 0, 0, 0};
  };
  // Where the pass draws: the framebuffer, or a group's picture.
  struct Target {
    unsigned framebuffer = 0;
    int width = 0, height = 0;
  };
  bool prepare();
  // The pass's set-up shared by composite and compositeParts.
  bool begin(const View& root, unsigned framebuffer, int pixelWidth, int pixelHeight, float scale);
  // `clip` bounds what is drawn; `span` (as large or larger: all the parts
  // a pass draws, cut by the same clipping views) what a group picture holds.
  void drawView(const View& v, const Affine& parent, float parentAlpha, Clip clip, Clip span);
  // The view's local points -> target pixels, from its parent's.
  static Affine place(const View& v, const Affine& parent);
  // The pixels a rectangle of local points covers (whole pixels, outwards).
  static Clip pixelsOf(const Rect& r, const Affine& a);
  void drawBody(const View& v, const Affine& a, float alpha, Clip clip, Clip span);
  void drawContent(const View& v, const Affine& a, float alpha, const Clip& clip);
  // A group: the subtree drawn into a picture of its own (made again only
  // when something in it changed), which is then drawn with the alpha.
  void drawGroup(const View& v, const Affine& a, float alpha, const Clip& clip, const Clip& span);
  // A group's picture: the view points it covers (on whole pixels of the
  // picture), its scale (pixels a point) and its size in pixels.
  struct GroupShape {
    Rect region;
    float scale = 0;
    int width = 0, height = 0;
  };
  // The most parts of a pass for which group pictures are made or mended
  // only where the parts show them.
  static constexpr size_t kMostLocalParts = 8;
  // The picture's scale for a region: the screen's, less where the region
  // would not fit a texture.
  float groupScale(const Rect& region) const;
  // What of the subtree shows within the span; false when nothing does.
  bool shapeGroup(const View& v, const Affine& a, const Clip& span, GroupShape& shape) const;
  // Whether this pass draws few parts straight over the framebuffer, upright:
  // group pictures are then made or mended where the parts show them.
  bool partsDrawnLocally() const;
  // Whether the group's whole picture covers the shape's region and may be
  // mended in place.
  bool mendable(const Group& g, const GroupShape& shape, uint64_t appearance) const;
  bool groupCurrent(const Group& g, const GroupShape& shape, uint64_t stamp, uint64_t appearance) const;
  // The group's texture and framebuffer at the size (made the first time).
  void sizeGroupTarget(Group& g, int width, int height);
  // Draws the subtree into the group's picture and notes what it holds; the
  // pass's target is bound again afterwards.
  void makeGroup(const View& v, Group& g, const GroupShape& shape, const Affine& a, bool local, bool mend,
                 uint64_t appearance);
  // The places of the picture (its pixels) the pass's parts show; 0 when
  // they overlap, and the picture is drawn whole.
  int partsInGroup(const Affine& a, const GroupShape& shape, Clip (&locals)[kMostLocalParts]) const;
  // Clears and draws the picture's places (none: all of it) into the bound target.
  void paintGroup(const View& v, const GroupShape& shape, const Clip* locals, int count);
  // The picture drawn into the pass's target with the alpha.
  void showGroup(const View& v, unsigned texture, const GroupShape& shape, const Affine& a, float alpha,
                 const Clip& clip);
  void drawUnder(unsigned texture, const Clip& part, float keep = -1);
  // The fading groups drawn over the GL picture: a walk of the tree in the
  // order of painting, so part and whole passes choose alike.
  void findGroupsOverUnder(const View& root);
  void walkOverUnder(const View& v, const Affine& parent, bool& over);
  // The pixels of a group to draw over the GL picture, or null.
  const Clip* overUnder(const View& v) const;
  void drawOverUnder(const View& v, const Clip& pixels, const Affine& a, float alpha, const Clip& clip,
                     const Clip& span);
  void rasterise(const View& v, Tile& tile, float scale);
  void bindTarget(const Target& t);
  void drawQuad(unsigned texture, float x0, float y0, float x1, float y1, float alpha, const Clip& clip,
                bool cairoPicture);
  void flush();
  bool crisp(const Affine& a, float scale) const;

  // A turned view being drawn: its quads turn about its centre (target pixels).
  struct Turn {
    bool active = false;
    float angle = 0, cx = 0, cy = 0;
  };
  Turn m_Turn;
  const View* m_GLView = nullptr;
  unsigned m_Under = 0;  // the GL picture of this pass, or none
  // What the walk found painted over the GL picture, and the groups drawn
  // over it alone (serials); kept, so their capacity is.
  std::vector<Clip> m_Painted;
  std::vector<OverUnder> m_OverUnder;
  float m_UnderFactor = 1;  // the strength of what is painted before the GL content view
  float m_UnderStart = 1;   // ...at the root
  // A walk that only makes the group pictures the parts need.
  bool m_GroupsOnly = false;
  unsigned m_MainFramebuffer = 0;
  unsigned m_Program = 0, m_Vao = 0, m_Vbo = 0;
  int m_ViewportLoc = -1, m_SamplerLoc = -1;
  int m_MaxTexture = 0, m_MaxTextureOverride = 0;
  Target m_Target;
  float m_Scale = 1;
  uint64_t m_Frame = 0;
  uint64_t m_RasterCount = 0, m_GroupRenders = 0, m_GroupPixels = 0;
  // The parts compositeParts draws (target pixels); none in a whole pass.
  std::vector<Clip> m_PartClips;
  int m_Quads = 0;
  size_t m_TextureBytes = 0;
  std::unordered_map<uint64_t, Entry> m_Textures;
  std::unordered_map<uint64_t, Group> m_Groups;
  // The quads queued since the last flush (kept, so their capacity is).
  std::vector<Command> m_Commands;
  std::vector<float> m_Vertices;
  // Cairo draws into this and the pixels go up from it: it grows to the
  // largest tile and is kept.
  cairo_surface_t* m_Scratch = nullptr;
};

}  // namespace ov::kit
