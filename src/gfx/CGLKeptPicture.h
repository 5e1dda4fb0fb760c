#pragma once
// A copy of a framebuffer's picture kept in a texture of its own (RGBA, one
// level, drawn texel for pixel: nearest filtering, edges clamped), with the
// framebuffer that draws into the texture. Main thread, with the drawing
// context current. The owner calls drop() while its context is current: the
// destructor leaves the GL names alone.

class CGLKeptPicture {
 public:
  // Whether it holds a current picture of that size (pixels).
  bool holds(int pixelWidth, int pixelHeight) const {
    return m_Valid && m_Width == pixelWidth && m_Height == pixelHeight;
  }
  // Copies the rectangle (0, 0)-(width, height), GL pixels from the lower
  // left, of the source framebuffer; the texture is made again at another
  // size. False, with nothing kept, when its framebuffer is not complete.
  // The source stays bound for reading and the kept framebuffer for drawing.
  bool keep(unsigned source, int pixelWidth, int pixelHeight);
  // What it holds is no longer current; the texture stays for the next copy.
  void forget() { m_Valid = false; }
  // Deletes the texture and the framebuffer.
  void drop();

  // The GL names (0 while none is made).
  unsigned framebuffer() const { return m_Framebuffer; }
  unsigned texture() const { return m_Texture; }

 private:
  unsigned m_Framebuffer = 0, m_Texture = 0;
  int m_Width = 0, m_Height = 0;
  bool m_Valid = false;
};
