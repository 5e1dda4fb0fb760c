#pragma once
// An off-screen render target: a framebuffer with an RGBA colour texture and
// a 24-bit depth buffer, shown or sampled as a textured quad whose texture is
// the colour texture. The GL objects are deleted with the object.

#include "gfx/CGLDisplayable.h"

class CGLTexture2D;

class CGLFrameBufferObject : public CGLDisplayable {
 public:
  ~CGLFrameBufferObject() override;

  // The quad with the shader key, then the target; nullptr when the
  // framebuffer is not complete.
  static std::unique_ptr<CGLFrameBufferObject> init(unsigned unused, const std::string& shaderKey, float width,
                                                    float height);
  // Makes the target; answers whether the framebuffer is complete (it stays bound).
  bool init(unsigned unused, float width, float height);

  // Binds the target for drawing into it; the selector must be negative.
  void drawIntoPreamble(int unused, int frameBuffer, bool clearBackground);
  void draw(const MATRIXD& modelview, const MATRIXD& projection);
  // Shows the target in a rectangle of the bound drawable (pixels, origin top left).
  void drawToScreen(const CGLRect& rect);
  uint32_t getName(int unused) const { return m_FBOTextureName; }
  uint32_t getHandle() const { return m_FBOHandle; }
  void setOverlay(const ov::TextureInfo& overlay);
  void drawIntoFBOTest(const MATRIXD& modelview, const MATRIXD& projection);
  void drawIntoFBOTest();
  using CGLDisplayable::draw;

  double getWidth() const { return m_FBOwidth; }
  double getHeight() const { return m_FBOheight; }

 private:
  void deleteTarget();
  double m_FBOwidth = 0, m_FBOheight = 0;
  uint32_t m_FBOHandle = 0;
  uint32_t m_FBOTextureName = 0;
  std::optional<ov::TextureInfo> m_OverlayImage;
  std::shared_ptr<CGLTexture2D> m_Texture2D;
  int32_t m_DefaultFBO = 0;
  uint32_t m_DepthBuffer = 0;
};
