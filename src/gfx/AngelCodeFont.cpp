#include "gfx/AngelCodeFont.h"

#include <GLES3/gl3.h>

#include <cstdlib>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace {

float s_FontDepth = 0;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

// The leading integer of a piece of text (0 when there is none).
int leadingInt(const std::vector<std::string>& pieces, size_t i) {
  if (i >= pieces.size()) return 0;
  const long v = std::strtol(pieces[i].c_str(), nullptr, 10);
  return static_cast<int>(std::max<long>(INT32_MIN, std::min<long>(INT32_MAX, v)));
}

// Calls f with each UTF-16 code unit of UTF-8 text, without allocating; a
// broken byte becomes U+FFFD.
template <class F>
void forEachCodeUnit(const std::string& text, F f) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6) cp = c & 0x1F, length = 2;
    else if ((c >> 4) == 14) cp = c & 0x0F, length = 3;
    else if ((c >> 3) == 30) cp = c & 0x07, length = 4;
    if (length > 1) {
      if (i + length > text.size()) {
        cp = 0xFFFD, length = 1;
      } else {
        for (size_t k = 1; k < length; ++k) {
          const unsigned char next = static_cast<unsigned char>(text[i + k]);
          if ((next >> 6) != 2) {
            cp = 0xFFFD, length = 1;
            break;
          }
          cp = (cp << 6) | (next & 0x3F);
        }
      }
    }
    i += length;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      f(0xD800 + (cp >> 10));
      f(0xDC00 + (cp & 0x3FF));
    } else {
      f(cp);
    }
  }
}

}  // namespace

float AngelCodeFont::fontDepth() { return s_FontDepth; }
void AngelCodeFont::resetForTesting() { s_FontDepth = 0; }

AngelCodeFont::AngelCodeFont(const std::string& imageName, const std::string& controlFile, uint32_t filter)
    : charsArray(kMaxGlyphs) {
  const std::string path = ov::Paths::resourcePath(imageName);
  if (path.empty()) OV_LOG_ERROR("font atlas %s is missing from the bundle", imageName.c_str());
  OV_ASSERT(!path.empty());
  auto picture = ov::Image::load(path);
  OV_ASSERT(picture.has_value());
  image = Image::initWithImageScaleFilter(&*picture, 1.0f, filter);
  OV_ASSERT(image != nullptr);
  scale = 1;
  image->setScale(1);
  setColorFilterRed(0, 1, 0, 1);
  parseFont(controlFile);
  initShadersAndStuff("");
}

AngelCodeFont::~AngelCodeFont() = default;

void AngelCodeFont::parseFont(const std::string& controlFile) {
  m_GlyphLines = 0;
  const std::string path = ov::Paths::resourcePath(controlFile, "fnt");
  std::optional<std::vector<uint8_t>> bytes;
  if (!path.empty()) bytes = ov::AtomicFile::read(path);
  if (bytes) {
    const std::string text(bytes->begin(), bytes->end());
    for (std::string line : split(text, '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("common", 0) == 0) {
        parseCommon(line);
      } else if (line.rfind("char", 0) == 0) {
        CharDef def;
        def.image = image;
        def.scale = scale;
        parseCharacterDefinition(line, def);
        if (def.charID >= 0 && def.charID < kMaxGlyphs) charsArray[static_cast<size_t>(def.charID)] = def;
        ++m_GlyphLines;
      }
    }
  }
  initVertexArrays(m_GlyphLines);
}

void AngelCodeFont::parseCommon(const std::string& line) {
  const auto pieces = split(line, '=');
  commonHeight = leadingInt(pieces, 1);
  const int width = leadingInt(pieces, 3), height = leadingInt(pieces, 4), pages = leadingInt(pieces, 5);
  if (width > 1024 || height > 1024)
    OV_LOG_ERROR("ERROR - BitmapFont: Texture atlas cannot be larger than 1024x1024");
  OV_ASSERT(width <= 1024 && height <= 1024);
  if (pages != 1) OV_LOG_ERROR("ERROR - BitmapFont: Only supports fonts with a single texture atlas.");
  OV_ASSERT(pages == 1);
}

void AngelCodeFont::parseCharacterDefinition(const std::string& line, CharDef& def) {
  const auto pieces = split(line, '=');
  def.charID = leadingInt(pieces, 1);
  def.x = leadingInt(pieces, 2);
  def.y = leadingInt(pieces, 3);
  def.width = leadingInt(pieces, 4);
  def.height = leadingInt(pieces, 5);
  def.xOffset = leadingInt(pieces, 6);
  def.yOffset = leadingInt(pieces, 7);
  def.xAdvance = leadingInt(pieces, 8);
}

void AngelCodeFont::initVertexArrays(int totalQuads) {
  m_QuadCapacity = std::max(totalQuads, 0);
  texCoords.assign(static_cast<size_t>(m_QuadCapacity), _Quad2{});
  vertices.assign(static_cast<size_t>(m_QuadCapacity), _Quad2{});
  indices.resize(static_cast<size_t>(m_QuadCapacity) * 6);
  for (int i = 0; i < m_QuadCapacity; ++i) {
    const uint16_t b = static_cast<uint16_t>(4 * i);
    const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)};
    std::copy(six, six + 6, indices.begin() + 6 * i);
  }
}

void AngelCodeFont::initShadersAndStuff(const std::string& keyName) {
  m_KeyName = keyName.empty() ? kShaderKey : keyName;
  m_Shader = CGLShaderManager::getObject(true)->getShader(m_KeyName, true);
  m_ShaderHandle = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (!m_ShaderHandle) return;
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

const CharDef* AngelCodeFont::charDef(int code) const {
  if (code < 0 || code >= kMaxGlyphs || !charsArray[static_cast<size_t>(code)]) return nullptr;
  return &*charsArray[static_cast<size_t>(code)];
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
  if (depthHint == 2) s_FontDepth = 0.99999f;
  else if (depthHint == 3) s_FontDepth = 0.0f;
  if (depthHint == 0) glDisable(GL_DEPTH_TEST);
  else glEnable(GL_DEPTH_TEST);
  if (!m_ShaderHandle || !image) return;

  // The batch: one quad per character that has a glyph, up to the capacity.
  int quads = 0;
  double penX = point.x;
  forEachCodeUnit(text, [&](uint32_t unit) {
    const CharDef* g = charDef(static_cast<int>(unit));
    if (!g) return;
    if (quads < m_QuadCapacity) {
      const CGLPoint corner{penX + g->scale * g->xOffset,
                            point.y - g->scale * (g->yOffset + g->height) * static_cast<double>(scale)};
      image->calculateVerticesAtPoint(corner, static_cast<uint32_t>(std::max(g->width, 0)),
                                      static_cast<uint32_t>(std::max(g->height, 0)), false);
      image->calculateTexCoordsAtOffset(CGLPoint{static_cast<double>(g->x), static_cast<double>(g->y)},
                                        static_cast<uint32_t>(std::max(g->width, 0)),
                                        static_cast<uint32_t>(std::max(g->height, 0)));
      vertices[static_cast<size_t>(quads)] = image->getVertices();
      texCoords[static_cast<size_t>(quads)] = image->getTexCoords();
      ++quads;
    }
    penX += g->xAdvance * static_cast<double>(scale);
  });
  if (quads == 0) return;

  float W = 0, H = 0;
  getScreenSize(W, H);
  if (OVPrefs::getObject().isOn(89, true)) W /= 2;
  if (W <= 0 || H <= 0) return;
  MATRIX projection, scaling, translate, modelview;
  matrixOrtho(projection, 0, W, 0, H, 0, 30000);
  const float aw = static_cast<float>(image->getTextureWidth()), ah = static_cast<float>(image->getTextureHeight());
  matrixScale(scaling, aw / ah * H / W * 0.1f, 0.1f, 1);
  matrixIdentity(translate);
  translate.f[12] = static_cast<float>(2 * point.x / W);
  translate.f[13] = static_cast<float>(2 * point.y / H);
  matrixMultiply(modelview, translate, scaling);

  glUseProgram(m_ShaderHandle);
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
  const float a = colorFilter[3];
  glUniform4f(m_TintColor, colorFilter[0] * a, colorFilter[1] * a, colorFilter[2] * a, a);
  if (m_PositionAttribute >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_PositionAttribute));
    glVertexAttribPointer(static_cast<GLuint>(m_PositionAttribute), 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
  }
  if (m_TextureCoordAttribute >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_TextureCoordAttribute));
    glVertexAttribPointer(static_cast<GLuint>(m_TextureCoordAttribute), 2, GL_FLOAT, GL_FALSE, 0, texCoords.data());
  }
  glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices.data());
  if (m_PositionAttribute >= 0) glDisableVertexAttribArray(static_cast<GLuint>(m_PositionAttribute));
  if (m_TextureCoordAttribute >= 0) glDisableVertexAttribArray(static_cast<GLuint>(m_TextureCoordAttribute));
  glBindVertexArray(0);
}

int AngelCodeFont::getWidthForString(const std::string& text) const {
  int width = 0;
  forEachCodeUnit(text, [&](uint32_t unit) {
    if (const CharDef* g = charDef(static_cast<int>(unit))) width = static_cast<int>(width + g->xAdvance * scale);
  });
  return width;
}

int AngelCodeFont::getHeightForString(const std::string& text) const {
  int height = 0;
  forEachCodeUnit(text, [&](uint32_t unit) {
    const CharDef* g = unit == 32 ? nullptr : charDef(static_cast<int>(unit));
    if (!g) return;
    const float h = (g->height + g->yOffset) * scale;
    if (h > height) height = static_cast<int>(h);
  });
  return height;
}
