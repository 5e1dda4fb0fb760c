/*
 * Loads a bitmap font's atlas and control file and draws a line of text as one indexed batch of
 * textured quads. The constructor makes the atlas a texture, gives the parsed glyphs a share in
 * it, sizes the quad arrays by the number of char lines and looks up the shader's locations once.
 * Each draw then walks the text with a pen, fills those arrays from the front and hands them to GL
 * straight from memory. One depth value is shared by all fonts. Construction and drawing need the
 * GL context current.
 */
#include "gfx/AngelCodeFont.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "gfx/Texture2D.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace {

// Written only by draws with hint 2 or 3 and by the test reset, so a hint 2 draw on one font moves
// the later hint 1 draws of every other font.
float s_FontDepth = 0;

}  // namespace

float AngelCodeFont::fontDepth() { return s_FontDepth; }  // offered
void AngelCodeFont::resetForTesting() { s_FontDepth = 0; }

AngelCodeFont::AngelCodeFont(const std::string& imageName, const std::string& controlFile, uint32_t filter) {
  const std::string path = ov::Paths::fileOrResourcePath(imageName);
  if (path.empty()) ov::builtInResourceFailed(imageName, "the font atlas is missing");
  auto picture = ov::Image::load(path);
  if (!picture) ov::builtInResourceFailed(path, "the font atlas cannot be decoded");
  // The glyphs are drawn by their coverage alone (tinted by the text's
  // colour): the atlas keeps one channel.
  image = Image::initWithTextureScale(Texture2D::initWithImageCoverage(&*picture, filter), 1.0f);
  OV_ASSERT(image != nullptr);
  scale = 1;
  image->setScale(1);
  setColorFilterRed(0, 1, 0, 1);
  // The image and the scale must be set by now, because parseFont copies both into each glyph.
  parseFont(controlFile);
  initShadersAndStuff("");
}

AngelCodeFont::~AngelCodeFont() = default;

void AngelCodeFont::parseFont(const std::string& controlFile) {
  const std::string path = ov::Paths::fileOrResourcePath(controlFile, "fnt");
  if (path.empty()) ov::builtInResourceFailed(controlFile + ".fnt", "the font control file is missing");
  const auto bytes = ov::AtomicFile::read(path);
  if (!bytes) ov::builtInResourceFailed(path, "the font control file cannot be read");
  // The parser only views these bytes; its result keeps none of the views, so the buffer may go
  // when this method returns.
  auto parsed = BitmapFontFile::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (auto* error = std::get_if<BitmapFontFile::Error>(&parsed)) ov::builtInResourceFailed(path, error->text());
  m_File = std::move(std::get<BitmapFontFile>(parsed));
  for (auto& glyph : m_File.glyphs) {
    if (!glyph) continue;
    glyph->image = image;
    glyph->scale = scale;
  }
  commonHeight = m_File.lineHeight;
  // The count of char lines becomes the longest batch: a file with 95 of them draws at most 95
  // glyphs a call.
  m_GlyphLines = m_File.charLines;
  initVertexArrays(m_GlyphLines);
}

void AngelCodeFont::initVertexArrays(int totalQuads) {
  // Indices are 16 bits: at most 16384 quads in one batch.
  m_QuadCapacity = std::clamp(totalQuads, 0, 16384);
  texCoords.assign(static_cast<size_t>(m_QuadCapacity), _Quad2{});
  vertices.assign(static_cast<size_t>(m_QuadCapacity), _Quad2{});
  indices.resize(static_cast<size_t>(m_QuadCapacity) * 6);
  for (int i = 0; i < m_QuadCapacity; ++i) {
    // Quad 1 starts at vertex 4 and gets the indices 4, 5, 6, 7, 6, 5: two triangles sharing the
    // edge 5-6. The last possible quad ends at vertex 65535, the largest 16-bit index.
    const uint16_t b = static_cast<uint16_t>(4 * i);
    const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)};
    std::copy(six, six + 6, indices.begin() + 6 * i);
  }
}

void AngelCodeFont::initShadersAndStuff(const std::string& keyName) {
  m_KeyName = keyName.empty() ? kShaderKey : keyName;
  m_Shader = CGLShaderManager::getObject(true)->getShader(m_KeyName, true);
  m_ShaderHandle = m_Shader ? m_Shader->getProgramHandle() : 0;
  // Without a program the locations stay as they were, and drawStringAt returns before it uses
  // them.
  if (!m_ShaderHandle) return;
  // glUniform calls act on the program in use, so this comes before the uploads below.
  glUseProgram(m_ShaderHandle);
  m_Modelview = glGetUniformLocation(m_ShaderHandle, "Modelview");
  m_Projection = glGetUniformLocation(m_ShaderHandle, "Projection");
  m_Texture = glGetUniformLocation(m_ShaderHandle, "uTexture");
  m_TintColor = glGetUniformLocation(m_ShaderHandle, "TintColor");
  m_ZDepth = glGetUniformLocation(m_ShaderHandle, "ZDepth");
  m_PositionAttribute = glGetAttribLocation(m_ShaderHandle, "Position");
  m_TextureCoordAttribute = glGetAttribLocation(m_ShaderHandle, "TextureCoord");
  glUniform4fv(m_TintColor, 1, colorFilter);
  glUniform1i(m_Texture, 7);
  glActiveTexture(GL_TEXTURE7);
  glBindVertexArray(0);
}

// The pointer leads into m_File and holds until parseFont replaces the glyphs; null means there is
// no glyph for the code.
const CharDef* AngelCodeFont::charDef(int code) const {
  return code < 0 ? nullptr : m_File.glyph(static_cast<uint32_t>(code));
}

void AngelCodeFont::setColorFilterRed(float red, float green, float blue, float alpha) {
  colorFilter[0] = red;
  colorFilter[1] = green;
  colorFilter[2] = blue;
  colorFilter[3] = alpha;
}

void AngelCodeFont::setScale(float s) {
  scale = s;
  if (image) image->setScale(s);
}

void AngelCodeFont::drawStringAt(CGLPoint point, const std::string& text, unsigned depthHint) {
  // Depth and depth test are settled before the early returns, so even an empty text with hint 2
  // sets the depth for later hint 1 draws.
  if (depthHint == 2)
    s_FontDepth = 0.99999f;
  else if (depthHint == 3)
    s_FontDepth = 0.0f;
  if (depthHint == 0)
    glDisable(GL_DEPTH_TEST);
  else
    glEnable(GL_DEPTH_TEST);
  if (!m_ShaderHandle || !image) return;

  // The batch: one quad per character that has a glyph, up to the capacity.
  int quads = 0;
  double penX = point.x;
  forEachCodeUnit(text, [&](uint32_t unit) {
    // A character without a glyph is skipped and does not move the pen. Those above U+FFFF arrive
    // as two surrogates, which lie beyond the 1024 slots.
    const CharDef* g = charDef(static_cast<int>(unit));
    if (!g) return;
    if (quads < m_QuadCapacity) {
      // The glyph's offset counts downwards while screen y runs up, hence the subtraction: at y
      // 100, offset 4 and height 10 with both scales 1 give 86.
      const CGLPoint corner{penX + g->scale * g->xOffset,
                            point.y - g->scale * (g->yOffset + g->height) * static_cast<double>(scale)};
      image->calculateVerticesAtPoint(corner, static_cast<uint32_t>(std::max(g->width, 0)),
                                      static_cast<uint32_t>(std::max(g->height, 0)), false);
      image->calculateTexCoordsAtOffset(CGLPoint{static_cast<double>(g->x), static_cast<double>(g->y)},
                                        static_cast<uint32_t>(std::max(g->width, 0)),
                                        static_cast<uint32_t>(std::max(g->height, 0)));
      // The image is reused for each glyph, so its quad is copied out before the next one is
      // calculated.
      vertices[static_cast<size_t>(quads)] = image->getVertices();
      texCoords[static_cast<size_t>(quads)] = image->getTexCoords();
      ++quads;
    }
    penX += g->xAdvance * static_cast<double>(scale);
  });
  if (quads == 0) return;

  float W = 0, H = 0;
  getScreenSize(W, H);
  if (OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) W /= 2;
  // Also keeps the divisions by W and H below from meeting a zero.
  if (W <= 0 || H <= 0) return;
  MATRIX projection, scaling, translate, modelview;
  matrixOrtho(projection, 0, W, 0, H, 0, 30000);
  const float aw = static_cast<float>(image->getTextureWidth()), ah = static_cast<float>(image->getTextureHeight());
  matrixScale(scaling, aw / ah * H / W * 0.1f, 0.1f, 1);
  matrixIdentity(translate);
  // Elements 12 and 13 are the translation in GL's column-major order; x 250 on a width of 1000
  // gives 0.5.
  translate.f[12] = static_cast<float>(2 * point.x / W);
  translate.f[13] = static_cast<float>(2 * point.y / H);
  matrixMultiply(modelview, translate, scaling);

  glUseProgram(m_ShaderHandle);
  // The attribute and index pointers below are addresses in our own memory. With a buffer bound GL
  // would take them for offsets into it. The vertex array goes first because the element buffer
  // binding belongs to it.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glUniformMatrix4fv(m_Projection, 1, GL_FALSE, projection.f);
  glUniformMatrix4fv(m_Modelview, 1, GL_FALSE, modelview.f);
  glUniform1i(m_Texture, 7);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, image->getTexture()->name());
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
  glUniform1f(m_ZDepth, s_FontDepth);
  // The blend adds the source at full weight, so the colour is multiplied by alpha here: (0, 1, 0)
  // at alpha 0.5 is sent as (0, 0.5, 0, 0.5).
  const float a = colorFilter[3];
  glUniform4f(m_TintColor, colorFilter[0] * a, colorFilter[1] * a, colorFilter[2] * a, a);
  // A location of -1 means the program has no such active attribute; cast to unsigned it would be
  // an invalid index.
  if (m_PositionAttribute >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_PositionAttribute));
    glVertexAttribPointer(static_cast<GLuint>(m_PositionAttribute), 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
  }
  if (m_TextureCoordAttribute >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_TextureCoordAttribute));
    glVertexAttribPointer(static_cast<GLuint>(m_TextureCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
  }
  // Only the quads filled by this call are drawn, 18 indices for 3 glyphs; leftovers of a longer
  // text stay behind them unused.
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices.data());
  // Vertex array 0 is shared state: left enabled, these attributes would keep pointing into this
  // font's vectors during later draws.
  if (m_PositionAttribute >= 0) glDisableVertexAttribArray(static_cast<GLuint>(m_PositionAttribute));
  if (m_TextureCoordAttribute >= 0) glDisableVertexAttribArray(static_cast<GLuint>(m_TextureCoordAttribute));
  glBindVertexArray(0);
}

int AngelCodeFont::getWidthForString(const std::string& text) const { return m_File.widthOf(text, scale); }

int AngelCodeFont::getHeightForString(const std::string& text) const { return m_File.heightOf(text, scale); }
