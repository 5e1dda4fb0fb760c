/*
 * Checks how the shared view manager hands drawing to whichever support object is installed, and
 * how the test pattern support picks its colours. Both supports keep static counters, so each test
 * resets them before counting calls. Pixels are read back to tell a real clear from an untouched
 * surface.
 */
#include "GLFixture.h"
#include "gfx/CGLES1Support.h"
#include "gfx/CGLES2Support.h"
#include "gfx/CGLGraphicsManager.h"
#include "gfx/CGLOpenGLManager.h"

using ContextHolder = GLTest;

TEST_F(ContextHolder, SharedHoldersAndAnEmptyHolderDrawsNothing) {
  CGLOpenGLManager& manager = CGLOpenGLManager::getObject();
  manager.resetForTesting();
  EXPECT_EQ(&manager, &CGLOpenGLManager::getObject());
  EXPECT_EQ(CGLGraphicsManager::getObject().getOpenGLManager(), &manager);
  EXPECT_EQ(manager.getView(), nullptr);

  // Blue is the marker: if it survives the calls below, nothing was drawn over it.
  clearTo(0, 0, 1, 1);
  manager.render(nullptr);
  manager.glkView(surface(), CGLRect{0, 0, kSize, kSize});
  EXPECT_PIXEL_NEAR(pixelAt(5, 5), 0, 0, 255, 255, 0);

  CGLES1Support::resetForTesting();
  manager.setGLESSupport(std::make_shared<CGLES1Support>());
  manager.glkView(surface(), CGLRect{0, 0, kSize, kSize});
  EXPECT_EQ(CGLES1Support::callCount(), 1);
  EXPECT_PIXEL_NEAR(pixelAt(5, 5), 0, 0, 255, 255, 0);
  // The manager is shared by the whole process, so the support installed here must not stay for
  // later tests.
  manager.resetForTesting();
}

TEST_F(ContextHolder, TheTestPatternCyclesMagentaYellowCyanAndLogsEveryHundredth) {
  CGLES2Support::resetForTesting();
  CGLES2Support pattern;
  auto clearColour = [] {
    // The clear colour stays in the GL state after a draw, so it can be read without touching
    // pixels.
    float c[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
    return std::vector<int>{int(c[0]), int(c[1]), int(c[2])};
  };
  const std::vector<int> magenta{1, 0, 1}, yellow{1, 1, 0}, cyan{0, 1, 1};
  std::vector<std::vector<int>> seen;
  for (int call = 1; call <= 501; ++call) {
    pattern.drawInRect(surface(), CGLRect{});
    // Index i holds the colour after call i + 1.
    seen.push_back(clearColour());
  }
  EXPECT_EQ(seen[0], magenta);
  EXPECT_EQ(seen[99], magenta);
  EXPECT_EQ(seen[100], yellow);
  EXPECT_EQ(seen[199], yellow);
  EXPECT_EQ(seen[200], cyan);
  EXPECT_EQ(seen[299], cyan);
  EXPECT_EQ(seen[300], cyan);     // call 301 keeps the colour and resets the cycle
  EXPECT_EQ(seen[301], magenta);  // calls 302..400
  EXPECT_EQ(seen[399], magenta);
  EXPECT_EQ(seen[400], yellow);  // call 401
  EXPECT_EQ(CGLES2Support::frameCounter(), 501);
  int logs = 0;
  for (const auto& line : logLines()) logs += line.find("glkView: frame=") != std::string::npos;
  EXPECT_EQ(logs, 6);  // calls 1, 101, 201, 301, 401, 501
  // The logged number counts the calls before this one, so call 301 logs 300.
  EXPECT_TRUE(logged("glkView: frame=300"));
  EXPECT_EQ(seen[500], cyan);  // call 501 starts the next cyan hundred
  EXPECT_PIXEL_NEAR(pixelAt(1, 1), 0, 255, 255, 255, 0);
}
