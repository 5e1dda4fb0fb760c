#pragma once
// GL tests draw into one small off-screen surface made once per test binary.
// Each test starts with fresh global state and preferences (CoreTest), a
// screen of the surface's size at scale 1, and an empty shader registry.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "platform/gl/GLSurface.h"

class GLTest : public CoreTest {
 public:
  static constexpr int kSize = 64;

  static ov::GLSurface* surface();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Clears the drawable to a colour.
  void clearTo(float r, float g, float b, float a);
  // The drawable's pixel at (x, y), y counted from the top row.
  std::vector<int> pixelAt(int x, int y);
  // Captured log lines of the test.
  static std::vector<std::string>& logLines();
  bool logged(const std::string& fragment) const;
};

// Expects an RGBA pixel within a tolerance.
#define EXPECT_PIXEL_NEAR(pixel, r, g, b, a, tol) \
  do {                                            \
    auto _p = (pixel);                            \
    EXPECT_NEAR(_p[0], r, tol);                   \
    EXPECT_NEAR(_p[1], g, tol);                   \
    EXPECT_NEAR(_p[2], b, tol);                   \
    EXPECT_NEAR(_p[3], a, tol);                   \
  } while (0)

// The pixels of a colour-renderable texture (of one of its levels, `width`
// by `height` being that level's size), rows from t = 0, RGBA.
std::vector<uint8_t> readTexture(uint32_t texture, int width, int height, int level = 0);
