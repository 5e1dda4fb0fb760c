// offered file: the shell draws the sky from its first frame; this bring-up picture is kept for a new surface.
#include "gfx/CGLTestScene.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "gfx/CGLDisplayable.h"

CGLTestScene::CGLTestScene() = default;
CGLTestScene::~CGLTestScene() = default;

void CGLTestScene::draw(int pixelWidth, int pixelHeight) {
  glViewport(0, 0, pixelWidth, pixelHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  if (!m_Quad) {
    m_Quad = CGLDisplayable::initWithKey("defaultShader", 1);
    if (!m_Quad) return;
    m_Quad->alignGeometry(3);
  }
  const double side = std::max(1, std::min(pixelWidth, pixelHeight) / 8);
  MATRIXD modelview, projection;
  matrixScaleD(modelview, side, side, 1);
  modelview.f[12] = side;
  modelview.f[13] = side;
  matrixOrthoD(projection, 0, pixelWidth, 0, pixelHeight, -1, 1);
  m_Quad->draw(modelview, projection, -1);
  glDisable(GL_BLEND);
}
