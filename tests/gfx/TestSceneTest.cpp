#include "GLFixture.h"
#include "gfx/CGLTestScene.h"

using TestScene = GLTest;

TEST_F(TestScene, ClearsToBlackAndShowsTheTestQuadInTheLowerLeftCorner) {
  CGLTestScene scene;
  for (int frame = 0; frame < 2; ++frame) {
    clearTo(0, 0, 1, 1);
    scene.draw(kSize, kSize);
    // The square is 8 pixels wide, 8 in from the left and bottom edges.
    EXPECT_PIXEL_NEAR(pixelAt(kSize / 2, kSize / 2), 0, 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(4, kSize - 4), 0, 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(20, kSize - 12), 0, 0, 0, 255, 0);
    int lit = 0;
    for (int y = kSize - 16; y < kSize - 8; ++y)
      for (int x = 8; x < 16; ++x) lit += pixelAt(x, y)[0] > 200;
    EXPECT_GT(lit, 8) << frame;  // the fallback picture's magenta and white
  }
}
