#pragma once
// A magnifying loupe laid on the sky view (or a view over it): it shows what
// lies under its centre at zoomScale (2 at creation), without itself: the
// sky's GL picture and the interface views drawn over the sky.
//
// The sky is drawn in GL, not by the view tree, so while the loupe is on the
// screen the sky view hands it each frame's framebuffer once the sky is
// drawn (OVSkyviewES2::setFrameReadback), and it reads back only the pixels
// under its centre into a buffer it keeps; then it asks to be drawn again.
// Drawing paints those pixels magnified (nearest pixel: a 1-pixel line
// becomes zoomScale pixels wide) and then the views over the sky through
// the kit's software renderer. A pan drags the loupe. Main thread only; the
// read-back needs the GL context current.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/View.h"

typedef struct _cairo_surface cairo_surface_t;

class OVZoomView : public ov::kit::View {
 public:
  // Clear, clipping to its bounds, zoom 2, dragging on.
  explicit OVZoomView(ov::kit::Rect frame);
  ~OVZoomView() override;

  double zoomScale() const { return m_ZoomScale; }
  // Stores the scale (a positive finite number; others are ignored) and redraws.
  void setZoomScale(double scale);
  // The view the loupe lies on (its superview, set when it joins one).
  ov::kit::View* parentView() const { return m_ParentView.lock().get(); }
  void setParentView(ov::kit::View* view);
  // Switches touches, and with them dragging, on or off.
  void setDragingEnabled(bool on) { setUserInteractionEnabled(on); }

  // Reads the pixels of the drawn frame (in `framebuffer`, upper rows last
  // as GL keeps them) under the loupe's centre into the kept buffer and asks
  // to be drawn again. Nothing while the loupe is off the screen or hidden.
  void readFramePixels(unsigned framebuffer);
  // While changing, the centre follows the pan; the translation starts again at zero.
  void handlePan(ov::kit::PanGestureRecognizer& pan);

  // The area shown, in window points (centre and half the loupe's size over the zoom).
  ov::kit::Rect sourceRect() const;
  // Frames read back so far (tests, benchmark).
  uint64_t readbackCount() const { return m_Readbacks; }

  void willMoveToSuperview(ov::kit::View* newSuperview) override;
  void didMoveToSuperview() override;
  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  // The views painted after the loupe's parent's own content (its other
  // subviews, then the later subviews of each ancestor), window points.
  void drawViewsOver(cairo_t* cr, const ov::kit::Rect& shown) const;

  double m_ZoomScale = 2;
  std::weak_ptr<ov::kit::View> m_ParentView;
  std::shared_ptr<ov::kit::PanGestureRecognizer> m_Pan;
  // The read-back pixels as Cairo takes them (premultiplied ARGB, top row
  // first) and their place: pixel rectangle of the framebuffer, top-left origin.
  std::vector<uint32_t> m_Pixels;
  cairo_surface_t* m_Surface = nullptr;
  int m_PixelX = 0, m_PixelY = 0, m_PixelWidth = 0, m_PixelHeight = 0;
  float m_PixelScale = 1;  // framebuffer pixels a window point
  uint64_t m_Readbacks = 0;
};
