#include "GLFixture.h"

#include "core/OVState.h"
#include "gfx/CGLShaderManager.h"
#include "platform/device/Device.h"
#include "platform/foundation/Log.h"

ov::GLSurface* GLTest::surface() {
  // Made once and kept to the end of the run: GL objects of singletons may
  // outlive any one test.
  static ov::GLSurface* made = ov::GLSurface::createHeadless(kSize, kSize).release();
  return made;
}

std::vector<std::string>& GLTest::logLines() {
  static std::vector<std::string> lines;
  return lines;
}

void GLTest::SetUp() {
  CoreTest::SetUp();
  ASSERT_NE(surface(), nullptr) << "no off-screen GL context";
  ov::Device::setScreen(kSize, kSize, 1.0f);
  setScreenScale(1.0f);
  setScreenSize(2, kSize, kSize);
  surface()->bindDrawable();
  CGLShaderManager::resetForTesting();
  logLines().clear();
  ov::setLogSink([](ov::LogLevel, const std::string& line) { logLines().push_back(line); });
}

void GLTest::TearDown() {
  ov::setLogSink(nullptr);
  if (surface()) {
    surface()->makeCurrent();
    CGLShaderManager::resetForTesting();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  CoreTest::TearDown();
}

void GLTest::clearTo(float r, float g, float b, float a) {
  surface()->bindDrawable();
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<int> GLTest::pixelAt(int x, int y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, surface()->framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, surface()->pixelHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

bool GLTest::logged(const std::string& fragment) const {
  for (const auto& line : logLines())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

std::vector<uint8_t> readTexture(uint32_t texture, int width, int height, int level) {
  GLuint fbo = 0;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  } else {
    pixels.clear();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  return pixels;
}
