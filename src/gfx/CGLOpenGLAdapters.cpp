/*
 * Holds a shared pair of matrices, identity at first and then replaced together by
 * loadCurrentMatrices(), and passes the blend factors to the GL unchanged.
 */
#include "gfx/CGLOpenGLAdapters.h"

#include <GLES3/gl3.h>

CGLOpenGLAdapters& CGLOpenGLAdapters::getObject() {
  static CGLOpenGLAdapters shared;
  return shared;
}

CGLOpenGLAdapters::CGLOpenGLAdapters() {  // offered
  matrixIdentity(m_Modelview);
  matrixIdentity(m_Projection);
}

void CGLOpenGLAdapters::gmBlendFunc(uint32_t sfactor, uint32_t dfactor) { glBlendFunc(sfactor, dfactor); }  // offered

void CGLOpenGLAdapters::loadCurrentMatrices(const MATRIX& modelview, const MATRIX& projection) {
  m_Modelview = modelview;
  m_Projection = projection;
}
