#pragma once
// Sky label tests draw with a small font of their own, handed out for every
// font key: a white 64 x 64 atlas, so each glyph draws as a solid rectangle.
//   "W": 6 x 8 pixels, advancing 41 points (a text 41 points wide)
//   "A": 4 x 8 pixels, advancing 5 points
// Both hang 8 points below the pen line at scale 1. The field of view comes
// from a scripted viewpoint once a test sets one.

#include <cmath>
#include <fstream>
#include <memory>

#include "astro/Units.h"
#include "GLFixture.h"
#include "core/OVFontSource.h"
#include "gfx/AngelCodeFont.h"
#include "gfx/OVFont.h"
#include "platform/media/Image.h"
#include "support/TestSupport.h"

namespace labeltest {

class OneFontSource final : public OVFontSource {
 public:
  explicit OneFontSource(std::shared_ptr<OVFont> font) : m_Font(std::move(font)) {}
  std::shared_ptr<OVFont> getFont(const std::string&) override { return m_Font; }

 private:
  std::shared_ptr<OVFont> m_Font;
};

// Columns and rows (from the top) of the pixels whose red is lit; left above
// right when none is.
struct LitBox {
  int left = GLTest::kSize, right = -1, top = GLTest::kSize, bottom = -1;
  bool empty() const { return right < left; }
};

class LabelTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    AngelCodeFont::resetForTesting();
    m_FontDir = ovtest::makeTempDir("labelfont");
    const std::string& dir = m_FontDir;
    ov::Image atlas;
    atlas.width = atlas.height = 64;
    atlas.pixels.assign(64 * 64 * 4, 255);
    ASSERT_TRUE(atlas.savePNG(dir + "/atlas.png"));
    std::ofstream(dir + "/label.fnt")
        << "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1 packed=0\n"
           "char id=87 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=41 page=0 chnl=0\n"
           "char id=65 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n";
    m_Font = makeFont();
    OVFontSource::registerProvider(std::make_shared<OneFontSource>(m_Font));
    clearTo(0, 0, 0, 1);
  }
  void TearDown() override {
    OVFontSource::registerProvider(nullptr);
    m_Font.reset();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    GLTest::TearDown();
  }

  // A scripted viewpoint with this field of view, in degrees.
  ScriptedViewpoint& viewWithFOV(double degrees) {
    if (!m_View) {
      m_View = std::make_shared<ScriptedViewpoint>();
      OVViewpointQueries::registerProvider(m_View);
    }
    m_View->fov = degrees * kRadiansPerDegree;
    return *m_View;
  }

  LitBox litBox() {
    LitBox box;
    ov::Image frame = surface()->readPixels();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (frame.pixel(x, y)[0] > 100) {
          box.left = std::min(box.left, x), box.right = std::max(box.right, x);
          box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
  }

  AngelCodeFont& font() { return m_Font->font(); }
  // The test font's colour filter (r, g, b, alpha).
  std::vector<float> fontColour() {
    const float* c = font().getColorFilter();
    return std::vector<float>(c, c + 4);
  }
  std::shared_ptr<OVFont> makeFont() const {
    return std::make_shared<OVFont>(m_FontDir + "/atlas.png", m_FontDir + "/label", GL_LINEAR);
  }

  std::string m_FontDir;
  std::shared_ptr<OVFont> m_Font;
  std::shared_ptr<ScriptedViewpoint> m_View;
};

inline ::testing::AssertionResult coloursNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  bool near = actual.size() == expected.size();
  for (size_t i = 0; near && i < actual.size(); ++i) near = std::fabs(actual[i] - expected[i]) < 1e-5f;
  if (near) return ::testing::AssertionSuccess();
  auto text = [](const std::vector<float>& v) {
    std::string s;
    for (float f : v) s += std::to_string(f) + " ";
    return s;
  };
  return ::testing::AssertionFailure() << text(actual) << "instead of " << text(expected);
}

}  // namespace labeltest
