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
