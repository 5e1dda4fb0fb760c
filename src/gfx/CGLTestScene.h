#pragma once
// The program shell's first picture until the sky view takes over: the frame
// cleared to black and one test quad (the fallback picture) in the lower-left
// corner, a square of an eighth of the shorter side, one such square in from
// the edges. Everything goes through the shader registry and a textured quad.
// Make, draw and destroy it with the GL context current.

#include <memory>

class CGLDisplayable;

class CGLTestScene {
 public:
  CGLTestScene();
  ~CGLTestScene();
  CGLTestScene(const CGLTestScene&) = delete;
  CGLTestScene& operator=(const CGLTestScene&) = delete;

  // Draws into the framebuffer that is bound, of the given size in pixels.
  void draw(int pixelWidth, int pixelHeight);

 private:
  std::unique_ptr<CGLDisplayable> m_Quad;
};
