#pragma once
// The screen of the interface layer: the root of the view tree, which covers
// the window and lets touches through to the sky wherever no view takes them.
//
// The program shell drives it:
//   - composite(framebuffer, pixelWidth, pixelHeight, scale) after the sky is
//     drawn, every frame: brings animations up to date and draws the tree;
//   - handlePointer(kind, x, y) (or handleSurfaceEvent) for each mouse/touch
//     event before the sky sees it: answers true when the interface took it.

#include <memory>
#include <vector>

#include "platform/kit/Geometry.h"
#include "platform/kit/View.h"
#include "platform/media/Image.h"

namespace ov {
struct SurfaceEvent;
}

namespace ov::kit {

class Compositor;
class GestureRecognizer;

class Screen {
 public:
  enum class PointerKind { Down, Move, Up, Cancel };

  static Screen& main();
  // A new, empty root; touches forgotten; GL names abandoned (tests).
  static void resetForTesting();

  Screen();
  ~Screen();

  const View::Ptr& rootView() const { return m_Root; }
  // The size in points (the root view's frame follows it).
  void setSize(Size points);
  Size size() const { return m_Root->frame().size(); }

  // Draws the tree over the framebuffer (GL context current). The root takes
  // the framebuffer's size divided by the scale.
  void composite(unsigned framebuffer, int pixelWidth, int pixelHeight, float scale);
  // Deletes the GL objects of the compositor (context current), e.g. before
  // the surface goes away.
  void releaseGraphics();
  // The number of view rasterisations so far (tests).
  uint64_t rasterCount() const;

  // One touch, in window points with the origin upper left. A touch that
  // begins on a view that takes touches belongs to the interface until it
  // ends: all its events answer true. Moves without a touch answer false.
  bool handlePointer(PointerKind kind, float x, float y);
  // The same for the window's events: pointer events as above, a wheel over
  // a view that takes touches is swallowed; other events answer false.
  bool handleSurfaceEvent(const ov::SurfaceEvent& event);

  // The tree drawn in software over a transparent background, pixels at the
  // given scale (presented values, as composite draws them).
  Image snapshot(float scale) const;

 private:
  View::Ptr m_Root;
  std::unique_ptr<Compositor> m_Compositor;
  struct TouchState {
    bool active = false;
    bool viewCancelled = false;
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  } m_Touch;
};

// Renders a view and its subviews into a Cairo context whose unit is one point
// of the view's superview (used by Screen::snapshot).
void renderTree(cairo_t* cr, const View& view);

// A box blur of the given radius (pixels), three passes, in place.
void boxBlur(Image& image, int radius);

}  // namespace ov::kit
