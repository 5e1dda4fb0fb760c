// What the deep-sky layer puts on the screen, read back from the off-screen
// surface: a Messier symbol and an NGC point where the view's projection
// puts them, symbols batched one draw a picture, and frames that allocate
// nothing.

#include "DSOFixture.h"
#include "layers/CGLDSOGlyphBatch.h"
#include "support/AllocationCounter.h"

namespace {

// The lit pixels (any channel above `threshold`) inside a box around a
// point, and outside it.
struct Lit {
  int inside = 0, outside = 0;
  int maxRed = 0, maxGreen = 0, maxBlue = 0;
};

Lit litAround(ov::GLSurface& surface, int cx, int cy, int half, int threshold = 40) {
  Lit lit;
  ov::Image frame = surface.readPixels();
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* p = frame.pixel(x, y);
      if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold) continue;
      const bool in = std::abs(x - cx) <= half && std::abs(y - cy) <= half;
      (in ? lit.inside : lit.outside)++;
      if (in) {
        lit.maxRed = std::max<int>(lit.maxRed, p[0]);
        lit.maxGreen = std::max<int>(lit.maxGreen, p[1]);
        lit.maxBlue = std::max<int>(lit.maxBlue, p[2]);
      }
    }
  return lit;
}

}  // namespace

TEST_F(DSOTest, AMessierSymbolLandsOnItsObject) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::DeepSkyCatalogueNumbers);
  prefs.turnOff(OVPrefFlag::DeepSkyNames);
  // A field of half a degree, 0.1 degree north of M31: M31's galaxy symbol
  // lies 13 points below the centre, its neighbours M32 and M110 beyond
  // the edges.
  dsotest::RADec at = dsotest::kM31;
  at.dec += 0.1 * kRadiansPerDegree;
  Visual& v = aim(at, 0.5);
  CGLDSOCollection& messier = collection("Messier");
  messier.draw(v.catalogueModelview, v.projection, false);
  EXPECT_EQ(messier.lastPass().pointIntensity, 0) << "no points this narrow";
  EXPECT_EQ(messier.lastPass().glyphs, 1u);
  const Lit lit = litAround(*surface(), 32, 45, 4, 10);
  EXPECT_GT(lit.inside, 3);
  EXPECT_EQ(lit.outside, 0);
  // In the galaxy colour (1, 0.55, 0.55).
  EXPECT_GT(lit.maxRed, 30);
  EXPECT_NEAR(lit.maxGreen, lit.maxRed * 0.55, 8);
  EXPECT_NEAR(lit.maxBlue, lit.maxRed * 0.55, 8);
}

TEST_F(DSOTest, AnNGCPointLandsOnItsObject) {
  OVPrefs::getObject().turnOn(OVPrefFlag::NGCObjects);
  // At 50 degrees the NGC points show at two thirds of their strength and
  // no NGC symbol is drawn.
  Visual& v = aim(dsotest::kNGC891, 50);
  CGLDSOCollection& ngc = collection("NGC");
  ngc.draw(v.catalogueModelview, v.projection, false);
  EXPECT_NEAR(ngc.lastPass().pointIntensity, 2.0 / 3, 1e-6);
  EXPECT_EQ(ngc.lastPass().glyphs, 0u);
  EXPECT_PIXEL_NEAR(pixelAt(32, 32), 170, 94, 94, 255, 6);
  // Three pixels across.
  EXPECT_PIXEL_NEAR(pixelAt(35, 32), 0, 0, 0, 255, 8);
  EXPECT_PIXEL_NEAR(pixelAt(28, 32), 0, 0, 0, 255, 8);
}

TEST_F(DSOTest, MessierPointsHaveTheirSizeAtWideFields) {
  // At 90 degrees M31, M32 and M110 share the centre: one point six pixels
  // across, in the galaxy colour at full strength.
  Visual& v = aim(dsotest::kM31, 90);
  CGLDSOCollection& messier = collection("Messier");
  messier.draw(v.catalogueModelview, v.projection, false);
  EXPECT_FLOAT_EQ(messier.lastPass().pointIntensity, 1);
  for (int dx : {0, 2, -2}) EXPECT_GT(pixelAt(32 + dx, 32)[0], 200) << dx;
  EXPECT_LT(pixelAt(36, 32)[0], 40);
}

TEST_F(DSOTest, SymbolsAreBatchedOneDrawAPicture) {
  OVPrefs::getObject().turnOn(OVPrefFlag::NGCObjects);
  // At M98: M98 and M99 share the galaxy symbol; C99 is a dark nebula; NGC
  // 4190 a galaxy of the NGC collection.
  Visual& v = aim(dsotest::kM98, 10);
  manager().draw(v);
  EXPECT_EQ(collection("Messier").lastPass().glyphs, 2u);
  EXPECT_EQ(collection("Messier").lastPass().glyphDrawCalls, 1);
  EXPECT_EQ(collection("Caldwell").lastPass().glyphs, 1u);
  EXPECT_EQ(collection("Caldwell").lastPass().glyphDrawCalls, 1);
  EXPECT_EQ(collection("NGC").lastPass().glyphs, 1u);
}

// The symbol batch keeps room for the most sprites a frame has held, not for
// every object: a frame of many symbols after a frame of few draws them all,
// one of few after it draws its few and nothing of the frame before, and a
// slot takes no more than its capacity.
TEST_F(DSOTest, TheSymbolBatchDrawsEachFramesSymbolsAloneAsTheirNumberGrowsAndFalls) {
  GLuint white = 0;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  const uint8_t texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  {
    CGLDSOGlyphBatch batch;
    const int many = batch.addSlot(white, 1, 40), few = batch.addSlot(white, 1, 3);
    // Sprites on a 7 x 7 grid of cells 9 points apart, 3 points tall; cell k
    // at (4 + 9 (k % 7), 4 + 9 (k / 7)) points from the lower left.
    auto cell = [](int k) { return std::pair<int, int>{4 + 9 * (k % 7), 4 + 9 * (k / 7)}; };
    struct Frame {
      int inMany, inFew;
    };
    for (const Frame f : {Frame{1, 0}, Frame{30, 5}, Frame{0, 1}, Frame{40, 2}, Frame{2, 2}}) {
      SCOPED_TRACE(testing::Message() << f.inMany << " + " << f.inFew);
      clearTo(0, 0, 0, 1);
      batch.begin();
      int k = 0;
      for (int i = 0; i < f.inMany; ++i, ++k)
        batch.add(many, static_cast<float>(cell(k).first), static_cast<float>(cell(k).second), 3, 1, 1, 1, 1);
      for (int i = 0; i < f.inFew; ++i, ++k)
        batch.add(few, static_cast<float>(cell(k).first), static_cast<float>(cell(k).second), 3, 1, 1, 1, 1);
      const int shown = f.inMany + std::min(f.inFew, 3);
      EXPECT_EQ(batch.spriteCount(), static_cast<size_t>(shown));
      EXPECT_EQ(batch.draw(kSize, kSize), (f.inMany > 0) + (f.inFew > 0));
      // Which sprites went in: the first inMany cells, then those the few
      // slot took (at most its three).
      int wrong = 0;
      for (int c = 0; c < 49; ++c) {
        const bool lit = pixelAt(cell(c).first, kSize - 1 - cell(c).second)[0] > 128;
        const bool want = c < f.inMany || (c >= f.inMany && c < f.inMany + std::min(f.inFew, 3));
        if (lit != want) ++wrong;
        EXPECT_EQ(lit, want) << "cell " << c;
        if (wrong > 3) break;
      }
    }
  }
  glDeleteTextures(1, &white);
}

TEST_F(DSOTest, AFrameAllocatesNothing) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::NGCObjects);
  const double fovs[] = {90, 50, 30, 10};
  for (double fov : fovs) {
    SCOPED_TRACE(fov);
    Visual& v = aim(dsotest::kNGC1, fov);
    manager().draw(v);  // the first frame may set things up
    ovtest::AllocationCounter allocations;
    manager().draw(v);
    EXPECT_EQ(allocations.count(), 0);
  }
  EXPECT_GT(collection("NGC").lastPass().names, 0u) << "the last frame drew names too";
}
