/*
 * Creates a headless surface and follows it as the current one: the static calls answer its size,
 * binding it restores framebuffer and viewport, resizing changes the answer, and destroying it
 * leaves no current surface.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "platform/gl/GLSurface.h"

TEST(GLSurfaceDrawable, TheCurrentSurfaceAnswersItsDrawableAndBindsIt) {
  int w = -1, h = -1;
  auto surface = ov::GLSurface::createHeadless(32, 16);
  ASSERT_TRUE(surface);
  EXPECT_EQ(ov::GLSurface::current(), surface.get());
  ASSERT_TRUE(ov::GLSurface::drawableSize(w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);

  // Other values are set first, so the checks below can pass only if bindDrawable() sets both.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 1, 1);
  surface->bindDrawable();
  GLint bound = -1, viewport[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(static_cast<unsigned>(bound), surface->framebuffer());
  EXPECT_NE(bound, 0);
  EXPECT_EQ(viewport[2], 32);
  EXPECT_EQ(viewport[3], 16);

  surface->resize(8, 24);
  ov::GLSurface::drawableSize(w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 24);

  surface.reset();
  EXPECT_EQ(ov::GLSurface::current(), nullptr);
  EXPECT_FALSE(ov::GLSurface::drawableSize(w, h));
  EXPECT_EQ(w, 0);
}
