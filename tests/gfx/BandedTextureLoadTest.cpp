#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "GLFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/gl/BandedTextureLoad.h"
#include "platform/media/Image.h"

using ov::BandedTextureLoad;

namespace {

const std::string kMap = std::string(OV_RESOURCES_DIR) + "/maps/deimos_map.jpg";

}  // namespace

class BandedTextureLoadGL : public GLTest {};

TEST_F(BandedTextureLoadGL, TheBandsMakeTheWholePictureAndLeaveTheBindingAlone) {
  const std::optional<ov::Image> picture = ov::Image::load(kMap);
  ASSERT_TRUE(picture);
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  // Small bands, one at a time ahead: the passes that find the rest still
  // coming answer Loading and hand out no texture.
  BandedTextureLoad load(kMap, 8, 1);
  BandedTextureLoad::State state = BandedTextureLoad::State::Loading;
  while ((state = load.pump(false)) == BandedTextureLoad::State::Loading) {
    EXPECT_FALSE(load.take());
    std::this_thread::yield();
  }
  ASSERT_EQ(state, BandedTextureLoad::State::Done);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), other);

  const std::optional<ov::TextureInfo> texture = load.take();
  ASSERT_TRUE(texture);
  EXPECT_FALSE(load.take()) << "taken once";
  EXPECT_EQ(texture->width, picture->width);
  EXPECT_EQ(texture->height, picture->height);
  EXPECT_TRUE(readTexture(texture->name, texture->width, texture->height) == picture->pixels);
  glDeleteTextures(1, &texture->name);
  glDeleteTextures(1, &other);
}

// The Milky Way's picture kept in 5-6-5 bits: the rounding error is spread
// over the neighbours (across the bands too), so each pixel stays within a
// step and a half of the picture and every 8 x 8 patch keeps its mean within
// a level and a half: dark gradients show no steps (plain rounding moves a
// patch's mean by up to half a step, 4 levels of red or blue).
TEST_F(BandedTextureLoadGL, AnRGB565PictureKeepsEveryPatchsMean) {
  const std::string sky = std::string(OV_RESOURCES_DIR) + "/sky/SolarSystemScope_MilkyWay.sphere.4096x2048.jpg";
  const std::optional<ov::Image> picture = ov::Image::load(sky);
  ASSERT_TRUE(picture);
  BandedTextureLoad load(sky, 8, 4, BandedTextureLoad::Format::RGB565);
  ASSERT_EQ(load.pump(true), BandedTextureLoad::State::Done);
  const std::optional<ov::TextureInfo> texture = load.take();
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->width, picture->width);
  ASSERT_EQ(texture->height, picture->height);
  const std::vector<uint8_t> kept = readTexture(texture->name, texture->width, texture->height);
  glDeleteTextures(1, &texture->name);
  ASSERT_EQ(kept.size(), picture->pixels.size());

  const int w = picture->width, h = picture->height;
  auto keptAt = [&](int x, int y, int c) { return kept[(static_cast<size_t>(y) * w + x) * 4 + c]; };
  auto wantAt = [&](int x, int y, int c) { return picture->pixels[(static_cast<size_t>(y) * w + x) * 4 + c]; };
  int worstPixel[3] = {0, 0, 0};
  double worstPatch[3] = {0, 0, 0};
  for (int py = 0; py + 8 <= h; py += 8)
    for (int px = 0; px + 8 <= w; px += 8)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = py; y < py + 8; ++y)
          for (int x = px; x < px + 8; ++x) {
            const int d = keptAt(x, y, c) - wantAt(x, y, c);
            sum += d;
            worstPixel[c] = std::max(worstPixel[c], std::abs(d));
          }
        worstPatch[c] = std::max(worstPatch[c], std::abs(sum / 64.0));
      }
  const int steps[3] = {8, 4, 8};  // a 5-, 6- and 5-bit step, levels
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_LE(worstPixel[c], steps[c] * 3 / 2 + 1);
    EXPECT_LE(worstPatch[c], 1.5);
  }
}

TEST_F(BandedTextureLoadGL, AMissingOrUndecodableFileFailsWithoutATexture) {
  const std::string notAPicture = (std::filesystem::temp_directory_path() / "orvane-banded-not-a-picture.jpg").string();
  const char text[] = "not a picture";
  ASSERT_TRUE(ov::AtomicFile::write(notAPicture, text, sizeof text));
  for (const std::string& path : {std::string(), std::string(OV_RESOURCES_DIR) + "/no-such-file.jpg", notAPicture}) {
    BandedTextureLoad load(path);
    EXPECT_EQ(load.pump(true), BandedTextureLoad::State::Failed) << path;
    EXPECT_FALSE(load.take()) << path;
  }
  std::filesystem::remove(notAPicture);
}

TEST_F(BandedTextureLoadGL, EndingALoadPartWayStopsTheWorker) {
  // One band of one row waits; the worker blocks on the next until the end.
  for (int pumps : {0, 1, 3}) {
    BandedTextureLoad load(kMap, 1, 1);
    for (int i = 0; i < pumps; ++i) load.pump(false);
  }
  SUCCEED() << "every load ended";
}
