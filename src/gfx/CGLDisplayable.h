#pragma once
// A textured quad: one texture, one program looked up by key, and four
// vertices in a vertex array and buffer of its own. Callers write the
// corners, set a colour and up to three intensities, may fade it in or out
// on a timer, and draw it with a model-view and a projection matrix.
//
// Vertex layout (8 floats, 32 bytes): position x, y, z; normal (0, 0, -1);
// texture coordinates u, v. Position feeds attribute 0, the texture
// coordinates attribute 3. Main thread only, with the GL context current.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/MATRIXD.h"
#include "gfx/CGLGeometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/TextureLoader.h"

class CGLShader;

struct CGLDisplayableUniformHandles {
  int32_t Modelview = 0, Projection = 0, NormalMatrix = 0, RotationMatrix = 0, RotatedLightPosition = 0,
          ModelviewTransProjectionMatrix = 0, fCameraHeight = 0, fCameraHeight2 = 0, LightPosition = 0, Texture = 0,
          PointSize = 0, Color = 0, TintColor = 0, TextureSampler1 = 0, ZDepth = 0, Intensity = 0,
          DimmestMagnitudeToShow = 0, CurveCoefficient = 0;
};

class CGLDisplayable {
 public:
  // Visibility states.
  enum : int32_t { kFadingIn = 0, kFadingOut = 1, kHidden = 2, kFullIntensity = 3 };
  // The image shown when a quad is made without one.
  static constexpr const char* kFallbackImage = "devilKitty.png";

  // The base construction only: unusable until initialize is called.
  CGLDisplayable();
  virtual ~CGLDisplayable();
  CGLDisplayable(const CGLDisplayable&) = delete;
  CGLDisplayable& operator=(const CGLDisplayable&) = delete;

  static std::unique_ptr<CGLDisplayable> initWithImageName(const std::string& imageName, const std::string& keyName,
                                                           double colorLevel);
  // A negative texture number shows the fallback image.
  static std::unique_ptr<CGLDisplayable> initWithImageID(int32_t textureID, const std::string& keyName,
                                                         double colorLevel);
  static std::unique_ptr<CGLDisplayable> initWithImageName(const std::string& imageName, int32_t textureID,
                                                           const std::string& keyName, double colorLevel);
  static std::unique_ptr<CGLDisplayable> initWithKey(const std::string& keyName, double colorLevel);
  // The common set-up; an empty image name means none, an empty key "defaultShader".
  bool initialize(const std::string& imageName, int32_t textureID, const std::string& keyName, double colorLevel);

  // Geometry and appearance.
  void setCornerDataOnly(const double* corners);
  void setCornerDataOnly(const double* corners, const double* uv);
  void alignGeometry(uint64_t index);
  void setColor(float red, float green, float blue, float alpha);
  void setMaxIntensity(double v) { m_MaxIntensity = static_cast<float>(v); }
  void setMainIntensity(double v) { m_MainIntensity = static_cast<float>(v); }
  void setZoomIntensity(double v) { m_ZoomIntensity = static_cast<float>(v); }
  void setBlend(bool blend) { m_Blend = blend; }
  void setBlend(bool blend, uint32_t sourceBlend, uint32_t destBlend);
  // 1 fades out, 2 fades in; other values are ignored.
  void fade(int type);
  void fadeIn(ov::Timer& timer);
  void fadeOut(ov::Timer& timer);
  void hide() { m_VisibilityState = kHidden; }
  void show() { m_VisibilityState = kFullIntensity; }
  void setVisiblity(int32_t state) { m_VisibilityState = state; }
  bool isFullIntensity() const { return m_VisibilityState == kFullIntensity; }
  bool isImageHidden() const { return m_VisibilityState == kHidden; }
  bool isFading() const { return m_VisibilityState == kFadingIn || m_VisibilityState == kFadingOut; }

  // Drawing. A negative texture number draws the quad's own texture.
  void draw(const MATRIXD& modelview, const MATRIXD& projection, int32_t textureName);
  // For a quad with the default texture coordinates whose blending leaves
  // what lies below where a texel is all zero (by alpha, or adding colour):
  // from now on draw() with the quad's own texture covers only the cells of a
  // `cells` x `cells` grid over the texture that hold a texel not all zero (with the
  // texel beyond each side that linear filtering reaches), each as triangles
  // on the quad's own two triangles, so it draws the same picture without
  // the fragments of the transparent rest. Reads the texture back once (GL
  // context current); follows later corner changes. False when the texture
  // cannot be read (the whole quad is drawn then).
  bool drawOnlyWhereLit(int cells);
  // The cover's triangles' share of the quad's texture area (1 without a cover).
  double coverShare() const;
  // A screen-space draw at a point of the drawable (pixels).
  void draw(double angle, double scale, bool depthTest, double screenX, double screenY);

  // Texture.
  uint32_t loadTexture(const std::string& imageName, int textureUnit);
  uint32_t getTextureName() const { return m_TextureName; }
  uint32_t getGLTextureName() const { return m_TextureName; }
  CGLSize getSize() const;
  void deallocImage();

  // State, for the classes built on the quad and for tests.
  uint32_t getShaderHandle() const { return m_ShaderHandle; }
  const std::string& getKeyName() const { return m_KeyName; }
  int32_t getVisibilityState() const { return m_VisibilityState; }
  void getColor(float rgba[4]) const;
  float getMaxIntensity() const { return m_MaxIntensity; }
  float getMainIntensity() const { return m_MainIntensity; }
  float getZoomIntensity() const { return m_ZoomIntensity; }
  // The tint the next draw sends: colour times the intensities, alpha kept.
  void getTintColor(float rgba[4]) const;
  const float* getSquareVertexData() const { return m_SquareVertexData; }
  const ov::TimerHandle& getFadeTimer() const { return m_FadeTimer; }

 protected:
  // Binds the quad's vertex array, program, texture unit 7 and texture.
  void bindForDrawing(int32_t textureName);
  void sendMatrices(const float* modelview, const float* projection);
  // Binds the quad for a screen-space draw: an orthographic view `width` ×
  // `height` texture sizes wide, the quad moved to (x, y, z) in those units,
  // turned by `angle` about z and scaled by `scale`.
  void bindScreenSpace(double width, double height, double zFar, double x, double y, double z, double angle,
                       double scale);
  void uploadVertexData();
  void buildCover();

  ov::TimerHandle m_FadeTimer;
  uint32_t m_ShaderHandle = 0;
  std::string m_KeyName;
  CGLDisplayableUniformHandles m_DisplayableUniformHandles;
  uint32_t m_TextureName = 0;
  bool m_Mipmapped = false;  // loadTexture makes the smaller levels too
  float m_Rotation = 0;
  std::optional<ov::TextureInfo> m_TextureInfo;
  uint32_t m_VertexArrayObject = 0;
  uint32_t m_VertexBufferObject = 0;
  float m_MaxIntensity = 1, m_MainIntensity = 1, m_ZoomIntensity = 1;
  int32_t m_VisibilityState = kFullIntensity;
  float m_Alpha = 0, m_Red = 0, m_Green = 0, m_Blue = 0;
  bool m_Blend = true;
  bool m_UseStaticGeometry = false;
  uint32_t m_SourceBlend = 1, m_DestBlend = 0x301;
  float m_SquareVertexData[32] = {};
  // drawOnlyWhereLit: the lit cells (row by row along v), and the cover's
  // own vertex array and buffer (triangles, the quad's vertex layout).
  int m_CoverCells = 0;
  std::vector<uint8_t> m_CoverLit;
  uint32_t m_CoverArray = 0, m_CoverBuffer = 0;
  int32_t m_CoverVertices = 0;

 private:
  void startFadeTimer(bool in);
  // Keeps the program alive while the quad uses it.
  std::shared_ptr<CGLShader> m_Shader;
  // Fade timers hold a weak reference to this: once the quad is gone they stop.
  std::shared_ptr<CGLDisplayable*> m_Self;
};

// Builds a quad of class T with the common set-up; nullptr when it fails.
template <class T>
std::unique_ptr<T> makeDisplayable(const std::string& imageName, int32_t textureID, const std::string& keyName,
                                   double colorLevel) {
  auto quad = std::make_unique<T>();
  if (!quad->initialize(imageName, textureID, keyName, colorLevel)) return nullptr;
  return quad;
}
