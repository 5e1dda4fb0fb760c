#include "GLFixture.h"
#include "gfx/CGLKeptPicture.h"
#include "gfx/CGLScreenFilter.h"

namespace {

// Red and blue change places: a filter whose every pixel shows it ran.
const char* kSwap = R"(#version 100
precision mediump float;
varying vec2 vTex;
uniform sampler2D uPicture;
void main() {
  vec4 c = texture2D(uPicture, vTex);
  gl_FragColor = vec4(c.b, c.g, c.r, 1.0);
}
)";

const char* kBroken = "#version 100\nvoid main() { gl_FragColor = nothing; }\n";

// The state a filter must put back, set to values no filter would leave.
struct CallerState {
  GLint program, array, viewport[4], scissorBox[4], drawFramebuffer, readFramebuffer, activeTexture, texture0;
  GLboolean blend, depth, scissor, cull;
  static CallerState read() {
    CallerState s{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.array);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture0);
    glActiveTexture(static_cast<GLenum>(s.activeTexture));
    s.blend = glIsEnabled(GL_BLEND);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    s.cull = glIsEnabled(GL_CULL_FACE);
    return s;
  }
  void expectSame(const CallerState& o, const char* when) const {
    SCOPED_TRACE(when);
    EXPECT_EQ(program, o.program);
    EXPECT_EQ(array, o.array);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], o.viewport[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scissorBox[i], o.scissorBox[i]);
    EXPECT_EQ(drawFramebuffer, o.drawFramebuffer);
    EXPECT_EQ(readFramebuffer, o.readFramebuffer);
    EXPECT_EQ(activeTexture, o.activeTexture);
    EXPECT_EQ(texture0, o.texture0);
    EXPECT_EQ(blend, o.blend);
    EXPECT_EQ(depth, o.depth);
    EXPECT_EQ(scissor, o.scissor);
    EXPECT_EQ(cull, o.cull);
  }
};

class ScreenFilter : public GLTest {
 protected:
  void TearDown() override {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    if (m_Array) glDeleteVertexArrays(1, &m_Array);
    if (m_Texture) glDeleteTextures(1, &m_Texture);
    m_Kept.drop();
    GLTest::TearDown();
  }
  // A caller's state unlike the filter's own: another vertex array, a
  // texture on unit 0 with unit 2 active, a small viewport, blending,
  // scissor and culling on; no program (one an earlier test deleted while
  // it was in use would be gone once the filter's is).
  void setCallerState() {
    glUseProgram(0);
    glGenVertexArrays(1, &m_Array);
    glBindVertexArray(m_Array);
    glGenTextures(1, &m_Texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glActiveTexture(GL_TEXTURE2);
    glViewport(3, 5, 7, 11);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kSize, kSize);
    glEnable(GL_CULL_FACE);
  }
  // Applies the filter with the drawable bound, the caller's state read
  // before and compared after.
  bool applyChecked(CGLScreenFilter& filter, unsigned framebuffer, int w, int h, const char* when) {
    surface()->bindDrawable();
    const CallerState before = CallerState::read();
    const bool applied = filter.apply(framebuffer, w, h);
    CallerState::read().expectSame(before, when);
    return applied;
  }
  GLuint m_Array = 0, m_Texture = 0;
  CGLKeptPicture m_Kept;
};

}  // namespace

TEST_F(ScreenFilter, FiltersEveryPixelAtEachSizeAndPutsTheCallersStateBack) {
  CGLScreenFilter filter("swap", kSwap);
  clearTo(1, 0, 0, 1);
  setCallerState();
  ASSERT_TRUE(applyChecked(filter, surface()->framebuffer(), kSize, kSize, "the first application, which builds it"));
  for (int x : {0, kSize / 2, kSize - 1}) EXPECT_PIXEL_NEAR(pixelAt(x, x), 0, 0, 255, 255, 1);

  // Another size: a kept copy of the (now blue) picture, smaller and not square.
  constexpr int kW = 24, kH = 10;
  ASSERT_TRUE(m_Kept.keep(surface()->framebuffer(), kW, kH));
  ASSERT_TRUE(applyChecked(filter, m_Kept.framebuffer(), kW, kH, "an application at another size"));
  const std::vector<uint8_t> kept = readTexture(m_Kept.texture(), kW, kH);
  ASSERT_EQ(kept.size(), size_t(kW * kH * 4));
  for (size_t i = 0; i < kept.size(); i += 4) {
    ASSERT_EQ(kept[i], 255) << "pixel " << i / 4;
    ASSERT_EQ(kept[i + 2], 0) << "pixel " << i / 4;
  }
}

// A frame that changed parts alone is filtered in them alone (pixels, origin
// upper left; a part reaching beyond the picture is cut to it): each of their
// pixels becomes what the whole filter makes of it, every other stays.
TEST_F(ScreenFilter, FiltersThePartsAloneWhereTheyLie) {
  CGLScreenFilter filter("swap", kSwap);
  clearTo(1, 0, 0, 1);
  setCallerState();
  glScissor(1, 2, 5, 6);  // the filter sets its own and puts this back
  const CGLScreenFilter::Part parts[] = {{2, 3, 10, 5}, {40, 50, 20, 14}, {60, -4, 10, 10}};
  surface()->bindDrawable();
  const CallerState before = CallerState::read();
  ASSERT_TRUE(filter.apply(surface()->framebuffer(), kSize, kSize, parts, 3));
  CallerState::read().expectSame(before, "parts");
  auto inPart = [&](int x, int y) {
    for (const auto& p : parts)
      if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) return true;
    return false;
  };
  int filtered = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const std::vector<int> p = pixelAt(x, y);
      const bool in = inPart(x, y);
      filtered += in;
      ASSERT_EQ(p[0], in ? 0 : 255) << x << ", " << y;
      ASSERT_EQ(p[2], in ? 255 : 0) << x << ", " << y;
    }
  EXPECT_EQ(filtered, 10 * 5 + 20 * 14 + 4 * 6);
}

TEST_F(ScreenFilter, AProgramThatDoesNotBuildLeavesThePictureAndIsSaidOnce) {
  CGLScreenFilter filter("broken", kBroken);
  clearTo(1, 0, 0, 1);
  setCallerState();
  EXPECT_FALSE(applyChecked(filter, surface()->framebuffer(), kSize, kSize, "a failed build"));
  const size_t said = logLines().size();
  EXPECT_GT(said, 0u);
  EXPECT_FALSE(filter.apply(surface()->framebuffer(), kSize, kSize));
  EXPECT_EQ(logLines().size(), said) << "the failure is said once";
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 2, kSize / 2), 255, 0, 0, 255, 1);
  EXPECT_FALSE(filter.apply(surface()->framebuffer(), 0, kSize)) << "an empty picture";
}

TEST_F(ScreenFilter, AKeptPictureHoldsItsSizeUntilForgottenOrDropped) {
  clearTo(0, 1, 0, 1);
  EXPECT_FALSE(m_Kept.holds(kSize, kSize)) << "nothing kept yet";
  ASSERT_TRUE(m_Kept.keep(surface()->framebuffer(), kSize, kSize));
  EXPECT_TRUE(m_Kept.holds(kSize, kSize));
  EXPECT_FALSE(m_Kept.holds(kSize, kSize / 2)) << "another size";
  const std::vector<uint8_t> green = readTexture(m_Kept.texture(), kSize, kSize);
  ASSERT_FALSE(green.empty());
  EXPECT_EQ(green[1], 255);
  EXPECT_EQ(green[0], 0);
  m_Kept.forget();
  EXPECT_FALSE(m_Kept.holds(kSize, kSize));
  EXPECT_NE(m_Kept.framebuffer(), 0u) << "forgotten, the texture stays for the next copy";
  ASSERT_TRUE(m_Kept.keep(surface()->framebuffer(), kSize / 2, kSize));
  EXPECT_TRUE(m_Kept.holds(kSize / 2, kSize)) << "made again at the new size";
  m_Kept.drop();
  EXPECT_FALSE(m_Kept.holds(kSize / 2, kSize));
  EXPECT_EQ(m_Kept.framebuffer(), 0u);
  EXPECT_EQ(m_Kept.texture(), 0u);
}
