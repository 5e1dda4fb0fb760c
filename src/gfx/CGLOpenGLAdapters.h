#pragma once
// Stand-in for the fixed-function GL calls of older drawing code. The program
// runs the programmable pipeline only (version 0, own matrix stacks off): the
// blend function reaches the GL, the matrix mode is recorded, and every other
// call does nothing. The current model-view and projection matrices it holds
// (identity unless loaded) are what projectWithCurrentMatrices uses.

#include <cstdint>

#include "gfx/MATRIX.h"

class CGLOpenGLAdapters {
 public:
  static CGLOpenGLAdapters& getObject();

  void gmMatrixMode(int mode) { m_MatrixMode = mode; }
  int getMatrixMode() const { return m_MatrixMode; }
  void gmBlendFunc(uint32_t sfactor, uint32_t dfactor);
  void gmPushMatrix() { gmuCheckStackDepth(); }
  void gmPopMatrix() { gmuCheckStackDepth(); }
  void gmLoadIdentity() {}
  void gmOrthof(float left, float right, float bottom, float top, float zNear, float zFar) {}
  void gmPerspective(float fovy, float aspect, float zNear, float zFar) {}
  void gmRotatef(float angle, float x, float y, float z) {}
  void gmScaleSizeX(float x, float y, float z) {}
  void gmTranslatefx(float x, float y, float z) {}
  void gmuObliquity() { gmRotatef(-23.441883f, 1, 0, 0); }
  void gmEnableClientState(uint32_t array) {}
  void gmDisableClientState(uint32_t array) {}
  void gmColorPointer(int size, uint32_t type, int stride, const void* pointer) {}
  void gmTexCoordPointer(int size, uint32_t type, int stride, const void* pointer) {}
  void gmNormalPointer(uint32_t type, int stride, const void* pointer) {}
  void gmPointSizePointerOES(uint32_t type, int stride, const void* pointer) {}
  void gmColor4f(float red, float green, float blue, float alpha) {}
  void gmPointSize(float size) {}
  void gmLightfv(uint32_t light, uint32_t pname, const float* params) {}
  void gmMaterialfv(uint32_t face, uint32_t pname, const float* params) {}
  void gmShadeModel(uint32_t mode) {}
  void registerParentView(void* view) {}
  void gmTest() {}
  void gmuCheckStackDepth() {}

  // The matrices projectWithCurrentMatrices reads; a caller that draws with
  // explicit matrices may load its own here.
  void loadCurrentMatrices(const MATRIX& modelview, const MATRIX& projection);
  const MATRIX& currentModelview() const { return m_Modelview; }
  const MATRIX& currentProjection() const { return m_Projection; }

 private:
  CGLOpenGLAdapters();
  int m_MatrixMode = 0x1700;
  bool m_UseGLKStack = false;
  int m_OpenGLVersion = 0;
  MATRIX m_Modelview;
  MATRIX m_Projection;
};
