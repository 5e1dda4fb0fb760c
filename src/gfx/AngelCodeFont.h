#pragma once
// A bitmap font: an atlas image and a control file in the BMFont text format
// ("<name>.fnt" in the bundle). Draws one line of text as a batch of textured
// quads with the program "angelFontShader". No line breaking, no kerning.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/BitmapFontFile.h"
#include "gfx/CharDef.h"
#include "gfx/Image.h"

class CGLShader;

class AngelCodeFont {
 public:
  static constexpr int kMaxGlyphs = BitmapFontFile::kMaxGlyphs;
  static constexpr const char* kShaderKey = "angelFontShader";

  // The atlas (a bundle image, with its extension), the control file's base
  // name and the atlas's texture filter. Both are built-in resources: a
  // missing or damaged one stops the program with a message naming the file
  // (and the line of the control file).
  AngelCodeFont(const std::string& imageName, const std::string& controlFile, uint32_t filter);
  ~AngelCodeFont();
  AngelCodeFont(const AngelCodeFont&) = delete;
  AngelCodeFont& operator=(const AngelCodeFont&) = delete;

  void parseFont(const std::string& controlFile);
  void initVertexArrays(int totalQuads);
  void initShadersAndStuff(const std::string& keyName);

  // Draws the text with its pen at a point in screen points (origin lower left).
  // Depth hints: 0 no depth test; 1 test against the shared font depth; 2 and
  // 3 set that depth to 0.99999 or 0 and test.
  void drawStringAt(CGLPoint point, const std::string& text, unsigned depthHint);
  int getWidthForString(const std::string& text) const;
  int getHeightForString(const std::string& text) const;

  void setColorFilterRed(float red, float green, float blue, float alpha);
  void setAlpha(float alpha) { colorFilter[3] = alpha; }
  void setScale(float s);
  float getScale() const { return scale; }
  const float* getColorFilter() const { return colorFilter; }
  const CharDef* charDef(int code) const;
  int getQuadCapacity() const { return m_QuadCapacity; }
  int getCommonHeight() const { return commonHeight; }
  const std::shared_ptr<Image>& getImage() const { return image; }
  // The depth value every font draws at with hint 1.
  static float fontDepth();
  static void resetForTesting();

 private:
  std::shared_ptr<Image> image;
  BitmapFontFile m_File;  // the glyphs, each with the atlas and the scale
  int commonHeight = 0;
  float colorFilter[4] = {0, 1, 0, 1};
  float scale = 1;
  std::vector<_Quad2> texCoords, vertices;
  std::vector<uint16_t> indices;
  int m_QuadCapacity = 0;
  int m_GlyphLines = 0;
  std::shared_ptr<CGLShader> m_Shader;
  uint32_t m_ShaderHandle = 0;
  int32_t m_PositionAttribute = -1, m_TextureCoordAttribute = -1;
  int32_t m_Modelview = -1, m_Projection = -1, m_Texture = -1, m_TintColor = -1, m_ZDepth = -1;
  std::string m_KeyName;
};
