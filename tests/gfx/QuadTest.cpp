#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GLFixture.h"
#include "gfx/CGLDisplayable.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/CGLTexture3D.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Image.h"
#include "support/TestSupport.h"
#include "support/VirtualTime.h"

namespace {

class Quad : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    clock = ovtest::startVirtualTime();
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  void TearDown() override {
    glDeleteTextures(1, &whiteTexture);
    ov::RunLoop::main().reset();
    ov::Clock::install(nullptr);
    GLTest::TearDown();
  }
  // One fade tick of the run loop.
  void tick() {
    clock->advance(0.05);
    ov::RunLoop::main().runOnce();
  }
  static std::vector<float> tint(const CGLDisplayable& q) {
    float t[4];
    q.getTintColor(t);
    return {t[0], t[1], t[2], t[3]};
  }
  std::shared_ptr<ov::VirtualClock> clock;
  GLuint whiteTexture = 0;
};

// Identity model-view and a projection of 0..2 on both axes: a quad aligned
// with index 3 (the unit square) covers the lower-left quarter of the frame.
void quarterMatrices(MATRIXD& modelview, MATRIXD& projection) {
  matrixIdentityD(modelview);
  matrixOrthoD(projection, 0, 2, 0, 2, -1, 1);
}

}  // namespace

TEST_F(Quad, StartsWithTheFallbackImageTheCreationGeometryAndItsKey) {
  auto quad = CGLDisplayable::initWithKey("", 0.5);
  ASSERT_TRUE(quad);
  EXPECT_EQ(quad->getKeyName(), "defaultShader");
  EXPECT_NE(quad->getTextureName(), 0u);
  EXPECT_EQ(quad->getSize().width, 64);  // devilKitty.png
  EXPECT_EQ(quad->getVisibilityState(), CGLDisplayable::kFullIntensity);
  EXPECT_EQ(tint(*quad), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  const float* v = quad->getSquareVertexData();
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[2], 10);
  EXPECT_EQ(v[5], -1);  // normal
  EXPECT_EQ(v[7], 1);   // vertex 0 at v = 1
  EXPECT_EQ(v[8 * 3 + 6], 1);
  EXPECT_EQ(v[8 * 3 + 7], 0);

  // A missing image leaves the texture number all ones and no size.
  auto missing = CGLTexture3D::initWithImageName("noSuchImage.png", "defaultShader", 1);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->getTextureName(), 0xFFFFFFFFu);
  EXPECT_EQ(missing->getSize().width, 0);
  // A texture given by number is used as it is.
  auto given = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 1);
  EXPECT_EQ(given->getTextureName(), whiteTexture);
}

TEST_F(Quad, GeometryAlignmentAndCornerUpdates) {
  auto quad = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 0.2);
  quad->alignGeometry(0);
  const float* v = quad->getSquareVertexData();
  const float centred[4][3] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v[8 * i + k], centred[i][k]);
  EXPECT_EQ(tint(*quad), (std::vector<float>{1, 1, 1, 1}));  // alignment makes it white

  struct Row {
    uint64_t index;
    float xo, yo;
  };
  for (Row row : {Row{1, 0, -1}, Row{2, -1, -1}, Row{3, 0, 0}, Row{4, -1, 0}, Row{5, -1, -0.5f}, Row{9, 0, 0}}) {
    quad->alignGeometry(row.index);
    EXPECT_EQ(v[8], row.xo) << row.index;  // vertex 1 is (xo, yo)
    EXPECT_EQ(v[9], row.yo) << row.index;
    EXPECT_EQ(v[16], row.xo + 1) << row.index;  // vertex 2 is (xo + 1, yo + 1)
    EXPECT_EQ(v[17], row.yo + 1) << row.index;
  }

  const double corners[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  quad->setCornerDataOnly(corners, nullptr);
  EXPECT_EQ(v[8 * 3 + 2], 12);
  EXPECT_EQ(v[6], 0);  // texture coordinates kept
  EXPECT_EQ(v[7], 1);
  const double uv[8] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  quad->setCornerDataOnly(corners, uv);
  EXPECT_FLOAT_EQ(v[8 * 3 + 7], 0.8f);
  EXPECT_EQ(v[8 * 3 + 5], -1);  // normals untouched
}

TEST_F(Quad, IntensitiesDimTheColourButNotTheAlpha) {
  auto quad = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 1);
  quad->setMaxIntensity(0.3);
  quad->setMainIntensity(0.5);
  auto t = tint(*quad);
  EXPECT_FLOAT_EQ(t[0], 0.15f);
  EXPECT_FLOAT_EQ(t[2], 0.15f);
  EXPECT_EQ(t[3], 1);
  quad->setMaxIntensity(2);
  quad->setMainIntensity(1);
  EXPECT_EQ(tint(*quad), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(Quad, FadesRunOnTheClockAndStopWithTheQuad) {
  auto quad = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 1);
  quad->setMaxIntensity(0.4);
  quad->fade(3);
  EXPECT_FALSE(quad->getFadeTimer());
  quad->fade(2);
  std::vector<float> levels;
  for (int i = 0; i < 5; ++i) {
    tick();
    float c[4];
    quad->getColor(c);
    levels.push_back(c[0]);
    EXPECT_EQ(quad->getVisibilityState(), i < 4 ? CGLDisplayable::kFadingIn : CGLDisplayable::kFullIntensity);
  }
  EXPECT_NEAR(levels[0], 0, 1e-6);
  EXPECT_NEAR(levels[4], 0.8, 1e-6);
  EXPECT_FALSE(quad->getFadeTimer()->isValid());

  quad->fade(1);
  int ticks = 0;
  while (quad->getVisibilityState() != CGLDisplayable::kHidden && ticks < 30) {
    tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
  float c[4];
  quad->getColor(c);
  EXPECT_NEAR(c[0], 0.05, 1e-3);
  EXPECT_TRUE(quad->isImageHidden());

  // Two fades at once, then the quad goes: neither timer fires again.
  quad->fade(2);
  ov::TimerHandle first = quad->getFadeTimer();
  quad->fade(1);
  ov::TimerHandle second = quad->getFadeTimer();
  quad.reset();
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_FALSE(first->isValid());
  EXPECT_FALSE(second->isValid());
}

TEST_F(Quad, DrawsAtItsPlaceWithItsColourIntensityAndFade) {
  auto quad = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 1);
  quad->alignGeometry(3);
  quad->setColor(1, 0, 0, 1);
  quad->setMaxIntensity(0.5);
  MATRIXD modelview, projection;
  quarterMatrices(modelview, projection);
  clearTo(0, 0, 0, 1);
  quad->draw(modelview, projection, -1);
  const int low = kSize - kSize / 4;  // a row in the lower half
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 4, low), 128, 0, 0, 255, 2);
  EXPECT_PIXEL_NEAR(pixelAt(3 * kSize / 4, low), 0, 0, 0, 255, 0);
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 4, kSize / 4), 0, 0, 0, 255, 0);

  // Three fade-in ticks: the colour is grey 0.4, dimmed by the intensity.
  quad->fade(2);
  for (int i = 0; i < 3; ++i) tick();
  clearTo(0, 0, 0, 1);
  quad->draw(modelview, projection, -1);
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 4, low), 51, 51, 51, 255, 2);

  // Texture 0 is texture 0, not the quad's own.
  quad->draw(modelview, projection, 0);
  GLint bound = -1;
  glActiveTexture(GL_TEXTURE7);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);

  // Blending off: the state the previous quad left stays.
  auto plain = CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), "defaultShader", 1);
  plain->setBlend(false);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  plain->draw(modelview, projection, -1);
  GLint src = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  quad->draw(modelview, projection, -1);
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  EXPECT_EQ(src, GL_ONE);
  glDisable(GL_BLEND);
}

TEST_F(Quad, ReleasingOneQuadKeepsTheProgramOfTheOthers) {
  auto a = CGLDisplayable::initWithKey("lensFlare", 1);
  auto b = CGLDisplayable::initWithKey("lensFlare", 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getShaderHandle(), b->getShaderHandle());
  const uint32_t loaded = a->getTextureName();
  a->deallocImage();
  EXPECT_FALSE(glIsTexture(loaded));
  EXPECT_TRUE(glIsTexture(b->getTextureName()));
  CGLShaderManager::getObject(false)->deallocShader("lensFlare");
  a.reset();
  EXPECT_TRUE(glIsProgram(b->getShaderHandle()));
  MATRIXD modelview, projection;
  quarterMatrices(modelview, projection);
  b->alignGeometry(3);
  clearTo(0, 0, 0, 1);
  b->draw(modelview, projection, -1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  int lit = 0;  // the fallback picture's magenta squares show
  for (int x = 2; x < kSize / 2; x += 3) lit += pixelAt(x, kSize - kSize / 4)[0] > 200;
  EXPECT_GT(lit, 2);
  // The next quad of the key gets a program built afresh.
  auto c = CGLDisplayable::initWithKey("lensFlare", 1);
  EXPECT_NE(c->getShaderHandle(), b->getShaderHandle());
  glDisable(GL_BLEND);
}

// Shipped keys whose sources are the same apart from comments get one
// program; each quad of them still draws at its own place in its own colour,
// whichever quad set the shared program's uniforms last.
TEST_F(Quad, KeysOfTheSameSourcesShareOneProgramAndEachQuadDrawsItsOwnColour) {
  // clang-format off
  const struct { const char* key; float r, g, b; int x, y; } kQuads[] = {
      {"defaultShader", 1, 0, 0, 0, 0},
      {"lensFlare",     0, 1, 0, 1, 0},
      {"ringFlicker",   0, 0, 1, 0, 1},
  };
  // clang-format on
  std::vector<std::unique_ptr<CGLDisplayable>> quads;
  for (const auto& q : kQuads) {
    quads.push_back(CGLDisplayable::initWithImageID(static_cast<int32_t>(whiteTexture), q.key, 1));
    ASSERT_TRUE(quads.back() && quads.back()->getShaderHandle()) << q.key;
    EXPECT_EQ(quads.back()->getShaderHandle(), quads.front()->getShaderHandle()) << q.key;
    quads.back()->alignGeometry(3);
    quads.back()->setColor(q.r, q.g, q.b, 1);
  }
  // Keys of other sources keep programs of their own.
  CGLShaderManager* registry = CGLShaderManager::getObject(false);
  for (const char* other : {"immediateQuad", "milkyWay", "airglow", "DSOGlyphShader"}) {
    const uint32_t handle = registry->getShaderHandle(other, true);
    EXPECT_NE(handle, 0u) << other;
    EXPECT_NE(handle, quads.front()->getShaderHandle()) << other;
  }

  clearTo(0, 0, 0, 1);
  glDisable(GL_BLEND);
  MATRIXD away, modelview, projection;
  quarterMatrices(away, projection);
  away.f[12] = 5;  // off the frame
  for (size_t i = 0; i < quads.size(); ++i) {
    for (auto& q : quads) q->setBlend(false);
    // Each draw follows one of another tint (the quad before it, in turn),
    // drawn off the frame.
    quads[(i + quads.size() - 1) % quads.size()]->draw(away, projection, -1);
    quarterMatrices(modelview, projection);
    modelview.f[12] = kQuads[i].x;
    modelview.f[13] = kQuads[i].y;
    quads[i]->draw(modelview, projection, -1);
  }
  for (const auto& q : kQuads) {
    // Quarter (x, y) counted from the lower left; rows from the top.
    const int px = q.x * kSize / 2 + kSize / 4, py = kSize - (q.y * kSize / 2 + kSize / 4);
    SCOPED_TRACE(q.key);
    EXPECT_PIXEL_NEAR(pixelAt(px, py), q.r * 255, q.g * 255, q.b * 255, 255, 2);
  }
  EXPECT_PIXEL_NEAR(pixelAt(3 * kSize / 4, kSize / 4), 0, 0, 0, 255, 0);  // the fourth quarter stays clear
  glDisable(GL_BLEND);
}

// A quad drawn only in the cells of its texture that hold a texel not all
// zero draws what the whole quad draws, whether its blending adds the
// texels' colour or lays them over by alpha: a patch of colour under a
// transparent ground lights the sky when added, a black opaque patch darkens
// it when laid over. Only the blank ground is left out.
TEST_F(Quad, ACoverDrawsWhatTheWholeQuadDrawsUnderEitherBlending) {
  constexpr int kSide = 32;  // texels; a grid of 8 x 8 cells of 4 x 4
  ov::Image picture;
  picture.width = picture.height = kSide;
  picture.pixels.assign(kSide * kSide * 4, 0);
  auto patch = [&](int x0, int y0, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (int y = y0; y < y0 + 4; ++y)
      for (int x = x0; x < x0 + 4; ++x) {
        uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * kSide + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
      }
  };
  patch(20, 4, 200, 160, 90, 0);  // colour, no alpha
  patch(4, 20, 0, 0, 0, 255);     // black, opaque
  picture.alphaLayout = ov::Image::AlphaLast;
  const std::string path = ovtest::makeTempDir("cover") + "/cover.png";
  ASSERT_TRUE(picture.savePNG(path));

  struct Case {
    const char* name;
    GLenum source, dest;
  };
  for (Case c : {Case{"adding colour", GL_ONE, GL_ONE_MINUS_SRC_COLOR},
                 Case{"laid over by alpha", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}) {
    SCOPED_TRACE(c.name);
    auto quad = CGLDisplayable::initWithImageName(path, "defaultShader", 1);
    ASSERT_TRUE(quad);
    quad->alignGeometry(3);
    quad->setColor(1, 1, 1, 1);
    quad->setBlend(true, c.source, c.dest);
    ASSERT_TRUE(quad->drawOnlyWhereLit(8));
    // The two patches' cells with their filtering neighbours, of 64 cells.
    EXPECT_LT(quad->coverShare(), 0.5);
    EXPECT_GT(quad->coverShare(), 0);
    MATRIXD modelview, projection;
    matrixIdentityD(modelview);
    matrixOrthoD(projection, 0, 1, 0, 1, -1, 1);  // the quad fills the frame
    clearTo(0.4f, 0.4f, 0.4f, 1);
    quad->draw(modelview, projection, static_cast<int32_t>(quad->getTextureName()));  // the whole quad
    const ov::Image whole = surface()->readPixels();
    clearTo(0.4f, 0.4f, 0.4f, 1);
    quad->draw(modelview, projection, -1);
    const ov::Image cover = surface()->readPixels();
    int changed = 0, worst = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
      if (i % 4 == 3) continue;
      changed += whole.pixels[i] != 102;
      worst = std::max(worst, std::abs(whole.pixels[i] - cover.pixels[i]));
    }
    EXPECT_GT(changed, 100) << "the patch shows";
    EXPECT_LE(worst, 2);
  }
}
