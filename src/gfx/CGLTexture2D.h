#pragma once
// A textured quad drawn in screen space: a sprite placed by a screen point or
// rectangle with a size, a colour and a rotation, keeping its texture's
// aspect ratio. Drawn with the program "lensFlare". A sprite whose image is
// missing has a 0 x 0 texture and draws nothing.

#include "gfx/CGLDisplayable.h"
#include "gfx/MATRIX.h"

class CGLTexture2D : public CGLDisplayable {
 public:
  static constexpr const char* kShaderKey = "lensFlare";

  // Alignment 0, colour level 1.
  static std::unique_ptr<CGLTexture2D> initWithImageFile(const std::string& imageName);
  // Colour level 0, then the alignment (which makes the colour white);
  // `mipmapped` for a picture drawn at a fraction of its size.
  static std::unique_ptr<CGLTexture2D> initWithImageFile(const std::string& imageName, uint64_t alignment,
                                                         bool mipmapped = false);

  // Additive flare at a point in points from the screen centre (y up).
  void drawFlareAt(CGLPoint point, float size, float r, float g, float b, float a, float rotation);
  void drawFlareAtTest(CGLPoint point, float size, float r, float g, float b, float a, float rotation) {
    drawFlareAt(point, size, r, g, b, a, rotation);
  }
  // Alpha-blended sprite at a point in points from the lower-left corner.
  void draw(CGLPoint point, float size, float r, float g, float b, float a, float rotation);
  // The same split into a state bracket and a per-sprite part.
  void preamble();
  void drawAmble(CGLPoint point, float size, float r, float g, float b, float a, float rotation);
  void postamble();
  // Depth-tested sprite at a projected point (points from the top left, depth z).
  void draw(double angle, double scale, bool depthTest, const MATRIXD& projection, double screenX, double screenY,
            double screenZ);
  void drawTest(double angle, double scale, bool depthTest, const MATRIXD& projection, double screenX, double screenY,
                double screenZ);
  // Fills a rectangle in drawable pixels with the origin at the top left.
  void drawInRect(const CGLRect& rect);
  using CGLDisplayable::draw;

  uint64_t getAlignment() const { return m_Alignment; }

 private:
  bool spriteMatrices(CGLPoint point, float size, float rotation, bool fromCentre, MATRIX& modelview,
                      MATRIX& projection) const;
  void depthDraw(double angle, double scale, bool depthTest, double W, double H, double zFar, double x, double y,
                 double z);
  uint64_t m_Alignment = 0;
};
