#pragma once
// The GL state a pass over a whole framebuffer changes, read when the object
// is made and put back when it goes: the program, the vertex array, the
// active texture unit and the 2D texture of unit 0, the draw and read
// framebuffers, the viewport, the scissor box, and whether blending, the
// depth test, the scissor test and face culling are on. Nothing is allocated.
//
//   {
//     CGLSavedState saved;
//     ... GL calls ...
//   }

class CGLSavedState {
 public:
  CGLSavedState();
  ~CGLSavedState();
  CGLSavedState(const CGLSavedState&) = delete;
  CGLSavedState& operator=(const CGLSavedState&) = delete;

 private:
  int m_Program = 0, m_Array = 0, m_ActiveTexture = 0, m_Texture = 0;
  int m_DrawFramebuffer = 0, m_ReadFramebuffer = 0;
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_ScissorBox[4] = {0, 0, 0, 0};
  bool m_Blend = false, m_Depth = false, m_Scissor = false, m_Cull = false;
};
