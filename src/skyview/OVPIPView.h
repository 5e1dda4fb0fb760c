#pragma once
// The picture-in-picture's off-screen back end: a 350 x 350 framebuffer the
// pick viewpoint's sky is drawn into, shown as a square on the screen with a
// glass frame ("PIPFrame.glass.png") over it. Main thread, GL context current.

#include <memory>

#include "platform/kit/Geometry.h"

class CGLFrameBufferObject;
class CGLTexture2D;

class OVPIPView {
 public:
  static constexpr int kSize = 350;  // pixels of the framebuffer, points on the screen

  OVPIPView();
  ~OVPIPView();
  OVPIPView(const OVPIPView&) = delete;
  OVPIPView& operator=(const OVPIPView&) = delete;

  // Makes the framebuffer (size x size pixels) and the frame image; false
  // when the framebuffer could not be made.
  bool initPIPView(int size);

  // Binds the framebuffer, sets the viewport to it and clears it.
  void prepareForRendering();
  // Shows the picture in its frame on the screen's framebuffer, the glass over it.
  void drawToScreen();
  void drawOverlay();

  // Where the picture shows, in screen points (origin upper left). A frame
  // that would reach past the screen is shown moved inside it.
  ov::kit::Rect getFrame() const { return m_Frame; }
  void setFrame(ov::kit::Rect frame) { m_Frame = frame; }
  ov::kit::Rect shownFrame() const;
  void setDefaultFrameBufferID(int framebuffer) { m_MainScreenFrameBufferID = framebuffer; }
  // The framebuffer's side in pixels (0 without one).
  int frameBufferSize() const { return m_Size; }

 private:
  std::unique_ptr<CGLFrameBufferObject> m_PIPFBO;
  int m_MainScreenFrameBufferID = 0;
  int m_Size = 0;
  ov::kit::Rect m_Frame{300, 250, kSize, kSize};
  std::unique_ptr<CGLTexture2D> m_OverlayImage;
};
