#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/GLSurface.h"
#include "support/XServer.h"

namespace {

// Variables set (nullptr: unset) for a scope, as they were afterwards.
class EnvironmentFor {
 public:
  EnvironmentFor(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      m_Old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      set(name, value);
    }
  }
  ~EnvironmentFor() {
    for (const auto& [name, old] : m_Old) set(name.c_str(), old ? old->c_str() : nullptr);
  }
  static void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_Old;
};

}  // namespace

// On an X server with Mesa's software renderer a window's OpenGL ES context
// comes through GLX, which hands frames over in shared memory; through EGL
// each frame is copied down the X server's socket. SDL's own variable still
// chooses EGL when the user sets it.
TEST(WindowSurface, OnXTheContextComesThroughGLXUnlessEGLIsAskedFor) {
  ovtest::XServer server;
  ASSERT_TRUE(server.running()) << server.error();
  EnvironmentFor environment{{"DISPLAY", server.display().c_str()},
                             {"WAYLAND_DISPLAY", nullptr},
                             {"LIBGL_ALWAYS_SOFTWARE", "1"},
                             {"SDL_VIDEODRIVER", "x11"},
                             {"SDL_OPENGL_ES_DRIVER", nullptr}};
  struct Case {
    const char* esDriver;  // SDL_OPENGL_ES_DRIVER, nullptr unset
    const char* path;
  };
  for (Case c : {Case{nullptr, "GLX"}, Case{"1", "EGL"}}) {
    SCOPED_TRACE(c.esDriver ? c.esDriver : "unset");
    EnvironmentFor::set("SDL_OPENGL_ES_DRIVER", c.esDriver);
    auto window = ov::GLSurface::createWindow("test", 320, 200);
    ASSERT_TRUE(window);
    EXPECT_STREQ(window->swapPath(), c.path);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_TRUE(version);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3", 0), 0u) << version;
    // The frame drawn is the frame read back, then shown.
    window->bindDrawable();
    glClearColor(1, 0.5f, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const ov::Image picture = window->readPixels();
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    EXPECT_EQ(picture.pixels[0], 255);
    EXPECT_NEAR(picture.pixels[1], 128, 1);
    EXPECT_EQ(picture.pixels[2], 0);
    window->present();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}
